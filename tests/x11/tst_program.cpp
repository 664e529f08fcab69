// The built program in a real X server, seen from outside as a desktop sees it: its
// windows, their titles and places, a drop of files from a file manager, and a clean exit.
#include "ProgramWindows.h"
#include "WavFixture.h"
#include "XcbSession.h"
#include "XdndSource.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The whole screen as the X server holds it.
QImage screenshot(const XcbSession &x)
{
    xcb_get_image_cookie_t cookie = xcb_get_image(x.connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), 0, 0,
                                                  uint16_t(x.rootWidth()), uint16_t(x.rootHeight()), ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(x.connection(), cookie, nullptr);
    if (!reply)
        return {};
    const QImage image(xcb_get_image_data(reply), x.rootWidth(), x.rootHeight(), QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void windowsAppearAndTakeDrops();

private:
    XcbSession m_x;
    QProcess m_program;
};

void TestProgram::initTestCase()
{
    QVERIFY2(m_x.isConnected(), "no X server on $DISPLAY");
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
}

void TestProgram::cleanup()
{
    EndProgram(m_program);
}

void TestProgram::windowsAppearAndTakeDrops()
{
    const auto windows = StartProgram(m_program, m_x);
    QVERIFY2(windows,
             qPrintable(QStringLiteral("the program's two windows did not appear: ") + m_program.errorString()));
    const xcb_window_t selection = windows->selection;
    const xcb_window_t pool = windows->pool;

    const auto selectionRect = m_x.rectOnScreen(selection);
    const auto poolRect = m_x.rectOnScreen(pool);
    QVERIFY(selectionRect && poolRect);
    QCOMPARE(QRect(selectionRect->x, selectionRect->y, selectionRect->width, selectionRect->height),
             QRect(230, 54, 401, 265));
    QCOMPARE(QRect(poolRect->x, poolRect->y, poolRect->width, poolRect->height), QRect(6, 54, 222, 380));
    // The selection, the main window, has the keyboard, though the pool came up beside it.
    QTRY_COMPARE_WITH_TIMEOUT(m_x.inputFocus(), selection, 10000);

    // A file manager drops two songs onto the middle of the selection window's list.
    WavFolder folder;
    QByteArray uris;
    for (const quint32 seconds : {240u, 61u})
        uris += QUrl::fromLocalFile(folder.writeWav(u"song %1.wav"_s.arg(seconds), CdSpec(seconds))).toEncoded()
                + "\r\n";
    XdndSource source(m_x);
    const std::string failure = source.drop(selection, selectionRect->x + selectionRect->width / 2,
                                            selectionRect->y + selectionRect->height / 2, uris.toStdString());
    QVERIFY2(failure.empty(), failure.c_str());

    const QString artifacts = qEnvironmentVariable("SONGLOFT_ARTIFACTS");
    if (!artifacts.isEmpty() && QDir().mkpath(artifacts)) {
        QTest::qWait(300); // let the program paint what the drop changed
        QVERIFY(screenshot(m_x).save(artifacts + u"/program.png"_s));
    }

    // Closing the selection window ends the program normally.
    m_x.requestClose(selection);
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
