// The built program on a Wayland desktop (weston) that also offers X11 through Xwayland,
// with Qt's Wayland plugin installed and no platform chosen, as a user starts it.
#include "ProgramWindows.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QRect toRect(const ScreenRect &rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

// Saves what the compositor shows as <artifacts>/<name>, for a person to look at.
void saveScreenshot(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("SONGLOFT_ARTIFACTS");
    if (artifacts.isEmpty() || !QDir().mkpath(artifacts))
        return;
    QDir folder(artifacts);
    for (const QString &old : folder.entryList({u"wayland-screenshot-*.png"_s}))
        folder.remove(old);
    QProcess shooter;
    shooter.setWorkingDirectory(artifacts);
    shooter.start(u"weston-screenshooter"_s, {});
    QVERIFY(shooter.waitForFinished(10000));
    const QStringList shots = folder.entryList({u"wayland-screenshot-*.png"_s});
    QCOMPARE(shots.size(), 1);
    folder.remove(name);
    QVERIFY(folder.rename(shots.front(), name));
}

} // namespace

class TestWaylandSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void windowsStandSideBySideOnXwayland();
    void runsOnWaylandAloneWithoutX();

private:
    XcbSession m_x;
    QProcess m_program;
};

void TestWaylandSession::initTestCase()
{
    QVERIFY2(m_x.isConnected(), "no Xwayland on $DISPLAY");
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "no Wayland compositor");
    QVERIFY2(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"), "a platform is chosen already");
}

void TestWaylandSession::cleanup()
{
    EndProgram(m_program);
}

void TestWaylandSession::windowsStandSideBySideOnXwayland()
{
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    // Both windows are X11 windows: Xwayland's clients see them.
    const auto windows = StartProgram(m_program, m_x);
    QVERIFY2(windows,
             qPrintable(QStringLiteral("the program's two windows did not appear: ") + m_program.errorString()));
    const xcb_window_t selection = windows->selection;
    const xcb_window_t pool = windows->pool;

    // Their frames, as the window manager drew them, at the designed places, side by side.
    // weston's frame window holds a 32-pixel shadow on each side around the frame it draws.
    const auto frameOf = [&](xcb_window_t window) {
        return toRect(m_x.parentRectOnScreen(window).value_or(ScreenRect{})).adjusted(32, 32, -32, -32);
    };
    QTRY_COMPARE_WITH_TIMEOUT(frameOf(selection), QRect(230, 54, 401, 265), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(frameOf(pool), QRect(6, 54, 222, 380), 10000);
    QVERIFY(!frameOf(selection).intersects(frameOf(pool)));
    // The frames are really there, around smaller client areas.
    QVERIFY(frameOf(selection).contains(toRect(*m_x.rectOnScreen(selection))));
    QVERIFY(frameOf(selection) != toRect(*m_x.rectOnScreen(selection)));

    // The selection, the main window, is the active one and has the keyboard.
    QTRY_COMPARE_WITH_TIMEOUT(m_x.activeWindow(), selection, 10000);
    QCOMPARE(m_x.inputFocus(), selection);
    // ... and keeps it once everything has settled.
    QTest::qWait(500);
    QCOMPARE(m_x.activeWindow(), selection);

    saveScreenshot(u"wayland-xwayland.png"_s);

    m_x.requestClose(selection);
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

// Without X11 the program runs on Wayland itself and leaves the placement to the compositor.
void TestWaylandSession::runsOnWaylandAloneWithoutX()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    // The client's side of the protocol, where the windows it makes can be read.
    environment.insert(u"WAYLAND_DEBUG"_s, u"client"_s);
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::SeparateChannels);
    m_program.start(QStringLiteral(SONGLOFT_PROGRAM), {});
    QVERIFY2(m_program.waitForStarted(), qPrintable(m_program.errorString()));

    QByteArray protocol;
    const auto shows = [&](const QByteArray &title) {
        protocol += m_program.readAllStandardError();
        return protocol.contains(QByteArray(".set_title(\"" + title + "\")"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows("Songloft T9/K") && shows("Wav Pool"), 30000);
    QVERIFY(!m_x.windowsTitled("Songloft T9/K").size());
    // It stays up with its windows on screen.
    QTest::qWait(1000);
    QCOMPARE(m_program.state(), QProcess::Running);
    saveScreenshot(u"wayland-native.png"_s);

    m_program.terminate();
    QVERIFY(m_program.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestWaylandSession)
#include "tst_session.moc"
