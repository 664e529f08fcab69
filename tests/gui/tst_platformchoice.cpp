/*
 * Checks how the program's arguments are extended with a platform choice before Qt sees them. A
 * table feeds argument lists and two facts about the session to ArgumentsForQt() and compares the
 * whole resulting list; a platform that is already chosen, or a session without X11, must leave
 * the list as it was. A last test checks that QtArguments presents such a list in the argc and
 * argv form.
 */
#include "PlatformChoice.h"

#include <QTest>

using Arguments = std::vector<QByteArray>;
// Lets the argument lists be stored as columns of the test table.
Q_DECLARE_METATYPE(Arguments)

// Which platform the program asks Qt for, by the session it finds. The whole road, on a
// real Wayland desktop with Xwayland, is the wayland group's test.
class TestPlatformChoice final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsForQt_data()
    {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<bool>("hasX11Display");
        QTest::addColumn<bool>("platformChosen");
        QTest::addColumn<Arguments>("expected");
        const Arguments plain{"songloft"};
        // Qt tries the platforms in the order listed, so xcb comes first and wayland is the
        // fallback.
        const Arguments x11First{"songloft", "-platform", "xcb;wayland"};
        QTest::newRow("X11 offered") << plain << true << false << x11First;
        QTest::newRow("no X11") << plain << false << false << plain;
        QTest::newRow("chosen in the environment") << plain << true << true << plain;
        const Arguments chosen{"songloft", "-platform", "wayland"};
        QTest::newRow("chosen on the command line") << chosen << true << false << chosen;
        const Arguments chosenLong{"songloft", "--platform", "offscreen"};
        QTest::newRow("chosen with two dashes") << chosenLong << true << false << chosenLong;
        const Arguments other{"songloft", "-style", "fusion"};
        QTest::newRow("other options kept")
            << other << true << false << Arguments{"songloft", "-style", "fusion", "-platform", "xcb;wayland"};
    }
    void argumentsForQt()
    {
        QFETCH(Arguments, arguments);
        QFETCH(bool, hasX11Display);
        QFETCH(bool, platformChosen);
        QFETCH(Arguments, expected);
        QCOMPARE(ArgumentsForQt(arguments, {hasX11Display, platformChosen}), expected);
    }

    // QApplication keeps argc and argv and reads argv up to its null end.
    void qtArgumentsEndInNull()
    {
        QByteArray name("songloft");
        char *argv[] = {name.data(), nullptr};
        QtArguments arguments(1, argv, {true, false});
        // The name plus the two added arguments; the closing null sits at index 3 and is not
        // counted.
        QCOMPARE(arguments.count(), 3);
        QCOMPARE(QByteArray(arguments.values()[0]), QByteArray("songloft"));
        QCOMPARE(QByteArray(arguments.values()[2]), QByteArray("xcb;wayland"));
        QCOMPARE(arguments.values()[3], nullptr);
    }
};

// Runs without a GUI application, so the test itself needs no display or platform plugin.
QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
