// The user's language in what Qt and the system write for the program: the standard
// dialogs, the message box buttons and system error texts. CTest runs this under an
// English and under a Japanese locale.

#include "AppError.h"
#include "Application.h"
#include "AudioDevice_pulse.h"
#include "RecordedErrors.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

using namespace Qt::StringLiterals;

namespace {

// Checks that Qt's dialog texts and the system's error texts come out in the language the process
// was started in. Japanese() reads that language from the system locale, and the tests of texts
// choose what they expect by it, so one program serves both locales. The locale itself is first
// compared with the environment variables: if it had fallen back to English, the other tests would
// still pass, against the English texts. Error texts come from a real failed open, made by
// OpenFailure().
bool Japanese()
{
    return QLocale::system().language() == QLocale::Japanese;
}

// What the environment asks for, as QLocale names it ("ja_JP", "C").
QString LocaleAskedFor()
{
    // The order is POSIX's precedence, and an empty variable counts as unset. With LC_ALL empty,
    // LC_MESSAGES unset and LANG=ja_JP.UTF-8 the result is "ja_JP", the codeset after the dot
    // being cut off.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value.section(u'.', 0, 0);
    }
    return u"C"_s;
}

QString OpenFailure(const QString &path)
{
    PulseAudioDevice device;
    try {
        device.open(path);
    } catch (const AppError &error) {
        return error.message();
    }
    // Reached when the open threw nothing; the empty text then fails the caller's contains()
    // check.
    return {};
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLocaleIsTheEnvironments();
    void messageBoxButtons();
    void fileDialogs_data();
    void fileDialogs();
    void systemErrorTexts_data();
    void systemErrorTexts();
};

void TestLanguage::theLocaleIsTheEnvironments()
{
    QCOMPARE(QLocale::system().name(), LocaleAskedFor());
}

void TestLanguage::messageBoxButtons()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QStringList texts{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                            box.button(QMessageBox::Cancel)->text()};
    QCOMPARE(texts, Japanese() ? QStringList({u"はい(&Y)"_s, u"いいえ(&N)"_s, u"キャンセル"_s})
                               : QStringList({u"&Yes"_s, u"&No"_s, u"Cancel"_s}));
}

void TestLanguage::fileDialogs_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    QTest::newRow("open") << int(QFileDialog::AcceptOpen) << u"開く(&O)"_s << u"&Open"_s;
    QTest::newRow("save") << int(QFileDialog::AcceptSave) << u"保存(&S)"_s << u"&Save"_s;
}

// Qt's own dialog, as the program gets it where the desktop offers none.
void TestLanguage::fileDialogs()
{
    QFETCH(int, mode);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    QFileDialog dialog;
    // A native dialog would have no Qt button box for findChild() to return.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    const QPushButton *accept = buttons->button(mode == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                : QDialogButtonBox::Save);
    QCOMPARE(accept->text(), Japanese() ? japanese : english);
    // No argument is filled in, so %1 stays in the text. Without a translation, translate()
    // returns the English source and startsWith() is false, which matches Japanese() under an
    // English locale.
    const QString overwrite = QCoreApplication::translate("QFileDialog",
                                                          "%1 already exists.\nDo you want to replace it?");
    QCOMPARE(overwrite.startsWith(u"%1 は既に存在します"_s), Japanese());
}

void TestLanguage::systemErrorTexts_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("english");
    // Marks a row whose Japanese text depends on the C library having the locale installed; such a
    // row can be skipped.
    QTest::addColumn<bool>("fromLibc");
    QTest::newRow("missing file") << u"missing"_s << u"そのようなファイルやディレクトリはありません"_s
                                  << u"No such file or directory"_s << false;
    QTest::newRow("symbolic link loop") << u"loop"_s << u"シンボリックリンクの階層が多すぎます"_s
                                        << u"Too many levels of symbolic links"_s << true;
}

// The player's open failure carries the system's reason, in the user's language.
void TestLanguage::systemErrorTexts()
{
    QFETCH(QString, fault);
    QFETCH(QString, japanese);
    QFETCH(QString, english);
    QFETCH(bool, fromLibc);
    // Given a null locale, setlocale() only reports the one in force and changes nothing.
    if (Japanese() && fromLibc && !QByteArray(std::setlocale(LC_MESSAGES, nullptr)).startsWith("ja_JP"))
        QSKIP("the system has no ja_JP.UTF-8 locale: the C library writes its texts in English");
    QTemporaryDir dir(QDir::tempPath() + u"/songloft-language-XXXXXX"_s);
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fault + u".wav"_s);
    // The link points to itself, so following it never ends and the open fails with the loop
    // error. For "missing" nothing is created, and the path names no file.
    if (fault == u"loop"_s)
        QVERIFY(QFile::link(path, path));
    const QString message = OpenFailure(path);
    QVERIFY2(message.contains(Japanese() ? japanese : english), qPrintable(message));
}

int main(int argc, char **argv)
{
    // Declared before the application, which takes it by reference, so that it is destroyed after
    // it.
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
