// Errors that escape a handler are shown and the program goes on; one that gets past the
// guards is shown too, in Japanese, and ends a test.
#include "AppError.h"
#include "Application.h"
#include "ErrorDisplay.h"
#include "HandlerGuard.h"
#include "RecordedErrors.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Shown alone when an error has no text of its own, otherwise followed by a colon and that text.
const QString Unexpected = u"予期しないｴﾗｰが発生しました"_s;
// When this is set in the environment, an error past the guards ends the program instead of
// letting it go on.
const QString FatalVariable = u"SONGLOFT_FATAL_ESCAPED_ERRORS"_s;
// The argument that makes this program the child of errorPastTheGuard().
const char ThrowPastTheGuard[] = "--throw-past-the-guard";

enum class Thrown { AppError, RuntimeError, EmptyWhat, BadAlloc, Integer };

[[noreturn]] void Throw(Thrown kind)
{
    switch (kind) {
    case Thrown::AppError:
        throw AppError(u"ﾌｧｲﾙ a.wav を開けません"_s);
    case Thrown::RuntimeError:
        throw std::runtime_error("map::at");
    case Thrown::EmptyWhat:
        // Not empty but a single blank, which must count as saying nothing too.
        throw std::runtime_error(" ");
    case Thrown::BadAlloc:
        throw std::bad_alloc();
    case Thrown::Integer:
        // Not derived from std::exception, so there is no what() to ask.
        throw 42;
    }
    // Each enumerator throws above, so control never gets here, as [[noreturn]] demands.
    Q_UNREACHABLE();
}

// Throws from its own event handler, which nothing guards.
class Thrower final : public QObject
{
public:
    bool event(QEvent *) override { throw std::runtime_error("map::at"); }
};

// The child: an error thrown past every guard, then the next event. Prints what reached the
// display and that the program went on.
int RunThrowPastTheGuard(int argc, char **argv)
{
    // Made before the application, which refers to it, and so destroyed after it.
    RecordedErrors display;
    Application app(argc, argv, display);
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent() delivers through the application's notify(), so the exception leaves the handler
    // there with no guarded() in between.
    QCoreApplication::sendEvent(&thrower, &event);
    QObject listener;
    QCoreApplication::sendEvent(&listener, &event);
    // Reached only if the program survived the throw. The parent compares this output exactly, so
    // a changed line here needs the same change in errorPastTheGuard().
    QTextStream(stdout) << display.messages.join(u'\n') << u"\nwent on\n"_s;
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Thrown)

class TestErrorDisplay : public QObject
{
    Q_OBJECT

public:
    // The display is the one main() gave to the application, so the tests read what the
    // application was told to show.
    explicit TestErrorDisplay(RecordedErrors &display)
        : m_display(display)
    {
    }

private Q_SLOTS:
    // The display lasts for the whole run, so without this a test would also see the messages of
    // the one before.
    void init() { m_display.messages.clear(); }

    void periodRule_data();
    void periodRule();
    void handlerErrorIsShownAndProgramGoesOn();
    void messageOfEachError_data();
    void messageOfEachError();
    void latestRouteIsUsed();
    void errorPastTheGuard_data();
    void errorPastTheGuard();

private:
    RecordedErrors &m_display;
};

void TestErrorDisplay::periodRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << u"Cannot open"_s << u"Cannot open."_s;
    QTest::newRow("japanese") << u"ﾌｧｲﾙ a を作成できません"_s << u"ﾌｧｲﾙ a を作成できません."_s;
    QTest::newRow("period") << u"Done."_s << u"Done."_s;
    // '!' is 0x21 and '.' is 0x2E: an ending that sorts below the period gets none added.
    QTest::newRow("exclamation sorts before the period") << u"Oops!"_s << u"Oops!"_s;
    // There is no last character to look at, and no lone period may appear.
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorDisplay::periodRule()
{
    QFETCH(QString, message);
    // QTEST fetches the "shown" column itself.
    QTEST(ErrorDisplayText(message), "shown");
}

void TestErrorDisplay::handlerErrorIsShownAndProgramGoesOn()
{
    QPushButton button;
    int reached = 0;
    QObject::connect(&button, &QPushButton::clicked, guarded([&] {
        ++reached;
        throw AppError(u"The device failed"_s);
    }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click proves that the first error left the connection and the event handling
    // working.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(reached, 2);
    // The texts arrive without a closing period: that is added by ErrorDisplayText(), not on the
    // way to the display.
    QCOMPARE(m_display.messages, (QStringList{u"The device failed"_s, u"The device failed"_s}));
}

// Whatever a guarded handler throws reaches the application's display as one message.
void TestErrorDisplay::messageOfEachError_data()
{
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<QString>("message");
    QTest::newRow("the program's own") << Thrown::AppError << u"ﾌｧｲﾙ a.wav を開けません"_s;
    QTest::newRow("a library's") << Thrown::RuntimeError << Unexpected + u": map::at"_s;
    QTest::newRow("one that says nothing") << Thrown::EmptyWhat << Unexpected;
    // The wording of bad_alloc's what() is up to the standard library, so this row expects one
    // that returns the class name.
    QTest::newRow("out of memory") << Thrown::BadAlloc << Unexpected + u": std::bad_alloc"_s;
    QTest::newRow("not an exception") << Thrown::Integer << Unexpected;
}

void TestErrorDisplay::messageOfEachError()
{
    QFETCH(Thrown, thrown);
    QFETCH(QString, message);
    // Returns normally although Throw() never does: the guard takes the exception and reports it.
    callGuarded(Throw, thrown);
    QCOMPARE(m_display.messages, QStringList{message});
}

// A test's own route takes over while it lives, then the application's is back.
void TestErrorDisplay::latestRouteIsUsed()
{
    RecordedErrors inner;
    {
        // The route lasts as long as this object, so the end of the block is what hands errors
        // back to the application's display.
        const HandlerErrorRoute route(inner);
        callGuarded(Throw, Thrown::AppError);
    }
    callGuarded(Throw, Thrown::Integer);
    QCOMPARE(inner.messages, QStringList{u"ﾌｧｲﾙ a.wav を開けません"_s});
    QCOMPARE(m_display.messages, QStringList{Unexpected});
}

void TestErrorDisplay::errorPastTheGuard_data()
{
    QTest::addColumn<bool>("fatal");
    QTest::newRow("the program") << false;
    QTest::newRow("a test") << true;
}

// Runs this program as the child above, as the program runs and as the tests run.
void TestErrorDisplay::errorPastTheGuard()
{
    QFETCH(bool, fatal);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests themselves may run with the variable set, and the child would inherit it, so it is
    // taken out before the row decides.
    environment.remove(FatalVariable);
    if (fatal)
        environment.insert(FatalVariable, u"1"_s);
    QProcess child;
    child.setProcessEnvironment(environment);
    // Starts this same executable; main() sees the argument and runs the child's part instead of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ThrowPastTheGuard)});
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    if (fatal) {
        // The child must die abnormally, with the message on its error output and without having
        // reached its "went on" line.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains(u"An error got past a handler's guard: "_s + Unexpected + u": map::at"_s),
                 qPrintable(errors));
        QVERIFY2(!output.contains(u"went on"_s), qPrintable(output));
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(output, Unexpected + u": map::at\nwent on\n"_s);
    }
}

// Written out instead of using QTEST_MAIN because the test object needs the display, and because
// the child's argument must be caught before QTest parses the command line and rejects it.
int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ThrowPastTheGuard) == 0)
        return RunThrowPastTheGuard(argc, argv);
    RecordedErrors display;
    Application app(argc, argv, display);
    TestErrorDisplay test(display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errordisplay.moc"
