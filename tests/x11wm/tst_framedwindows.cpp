// The built program under an X window manager that frames its windows and declares the
// frames (openbox): the frames, not the windows inside them, stand at the designed places.
#include "ProgramWindows.h"

#include <QProcess>
#include <QTest>

#include <cstdlib>

namespace {

QRect toRect(const std::optional<ScreenRect> &rect)
{
    return rect ? QRect(rect->x, rect->y, rect->width, rect->height) : QRect();
}

} // namespace

class TestFramedWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void framesSideBySideAndSelectionActive_data();
    void framesSideBySideAndSelectionActive();

private:
    XcbSession m_x;
    QProcess m_program;
};

void TestFramedWindows::initTestCase()
{
    QVERIFY2(m_x.isConnected(), "no X server on $DISPLAY");
    QVERIFY2(m_x.cardinals(m_x.root(), m_x.atom("_NET_SUPPORTING_WM_CHECK")).size() == 1, "no window manager");
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
}

void TestFramedWindows::cleanup()
{
    EndProgram(m_program);
}

void TestFramedWindows::framesSideBySideAndSelectionActive_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("unscaled") << 1;
    // A HiDPI desktop: the X server counts device pixels, the program Qt's.
    QTest::newRow("scaled twice") << 2;
}

void TestFramedWindows::framesSideBySideAndSelectionActive()
{
    QFETCH(int, scale);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    m_program.setProcessEnvironment(environment);
    const auto windows = StartProgram(m_program, m_x);
    QVERIFY2(windows,
             qPrintable(QStringLiteral("the program's two windows did not appear: ") + m_program.errorString()));
    const xcb_window_t selection = windows->selection;
    const xcb_window_t pool = windows->pool;

    // Where the frame's edges stand, to the program's own pixel: a scaled program places and
    // sizes in its pixels, the window manager draws its frame in the server's.
    const auto atDesignedPlace = [&](xcb_window_t window, QRect designed) {
        const QRect frame = toRect(m_x.frameRectOnScreen(window));
        designed = QRect(designed.topLeft() * scale, designed.size() * scale);
        const auto near = [scale](int a, int b) { return std::abs(a - b) < scale; };
        return near(frame.left(), designed.left()) && near(frame.top(), designed.top())
               && near(frame.right(), designed.right()) && near(frame.bottom(), designed.bottom());
    };
    const auto frameText = [&](xcb_window_t window) {
        const QRect frame = toRect(m_x.frameRectOnScreen(window));
        return QStringLiteral("frame at %1,%2 %3x%4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(atDesignedPlace(selection, QRect(230, 54, 401, 265)), qPrintable(frameText(selection)),
                              10000);
    QTRY_VERIFY2_WITH_TIMEOUT(atDesignedPlace(pool, QRect(6, 54, 222, 380)), qPrintable(frameText(pool)), 10000);
    QVERIFY(!toRect(m_x.frameRectOnScreen(selection)).intersects(toRect(m_x.frameRectOnScreen(pool))));
    // The frames are there: the windows inside are smaller.
    QVERIFY(toRect(m_x.rectOnScreen(selection)).width() < 401 * scale);

    QTRY_COMPARE_WITH_TIMEOUT(m_x.activeWindow(), selection, 10000);
    QCOMPARE(m_x.inputFocus(), selection);
    QTest::qWait(500);
    QCOMPARE(m_x.activeWindow(), selection);

    m_x.requestClose(selection);
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestFramedWindows)
#include "tst_framedwindows.moc"
