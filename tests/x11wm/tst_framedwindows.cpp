// The built program under an X window manager that frames its windows and declares the
// frames (openbox): the frames, not the windows inside them, stand at the designed places.
#include "ProgramWindows.h"

#include <QProcess>
#include <QTest>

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

void TestFramedWindows::framesSideBySideAndSelectionActive()
{
    const auto windows = StartProgram(m_program, m_x);
    QVERIFY2(windows,
             qPrintable(QStringLiteral("the program's two windows did not appear: ") + m_program.errorString()));
    const xcb_window_t selection = windows->selection;
    const xcb_window_t pool = windows->pool;

    QTRY_COMPARE_WITH_TIMEOUT(toRect(m_x.frameRectOnScreen(selection)), QRect(230, 54, 401, 265), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(toRect(m_x.frameRectOnScreen(pool)), QRect(6, 54, 222, 380), 10000);
    QVERIFY(!toRect(m_x.frameRectOnScreen(selection)).intersects(toRect(m_x.frameRectOnScreen(pool))));
    // The frames are there: the windows inside are smaller.
    QVERIFY(toRect(m_x.rectOnScreen(selection)).width() < 401);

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
