// Errors that escape a handler are shown and the program goes on.
#include "AppError.h"
#include "Application.h"
#include "ErrorDisplay.h"
#include "HandlerGuard.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
class RecordingDisplay final : public ErrorDisplay
{
public:
    QStringList shown;
    void showError(const QString &message) override { shown << message; }
};
} // namespace

class TestErrorDisplay : public QObject
{
    Q_OBJECT

public:
    explicit TestErrorDisplay(RecordingDisplay &display)
        : m_display(display)
    {
    }

private Q_SLOTS:
    void periodRule_data();
    void periodRule();
    void handlerErrorIsShownAndProgramGoesOn();

private:
    RecordingDisplay &m_display;
};

void TestErrorDisplay::periodRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << u"Cannot open"_s << u"Cannot open."_s;
    QTest::newRow("japanese") << u"ﾌｧｲﾙ a を作成できません"_s << u"ﾌｧｲﾙ a を作成できません."_s;
    QTest::newRow("period") << u"Done."_s << u"Done."_s;
    QTest::newRow("exclamation sorts before the period") << u"Oops!"_s << u"Oops!"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorDisplay::periodRule()
{
    QFETCH(QString, message);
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
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(reached, 2);
    QCOMPARE(m_display.shown, (QStringList{u"The device failed"_s, u"The device failed"_s}));
}

int main(int argc, char **argv)
{
    RecordingDisplay display;
    Application app(argc, argv, display);
    TestErrorDisplay test(display);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errordisplay.moc"
