// The save dialog's types: the text list as ever, or the selection as cdrdao's TOC; a
// selection cdrdao could not write is refused with an error box and no file.
#include "DiscToc.h"
#include "ErrorDisplay.h"
#include "FakeServices.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "Global.h"
#include "HandlerGuard.h"
#include "ProductInfo.h"
#include "SmallFileSystem.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The message boxes that come up while `act` runs, each closed with OK once seen.
QList<ShownBox> boxesShownBy(const std::function<void()> &act)
{
    QList<ShownBox> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << ShownBox{box->windowTitle(), box->text(), box->icon()};
            box->button(QMessageBox::Ok)->click();
        }
    });
    watch.start(10);
    act();
    return boxes;
}

// What makes cdrdao refuse a selection of a good first song and whatever follows it.
enum class Fault {
    TooManySongs,
    ShortSong,
    Bits8,
    Bits24,
    Float,
    Extensible24,
    ExtensibleFloat,
    OtherFormatTag,
    BlockAlign,
    FileGone,
    Mp3Name,
    ExtensibleInWavName,
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestSaveToc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void chosenTypeDecidesWhatIsWritten_data();
    void chosenTypeDecidesWhatIsWritten();
    void gapOptionDecidesThePauses();
    void refusedWithAnErrorBoxAndNoFile_data();
    void refusedWithAnErrorBoxAndNoFile();
    void fullDiskKeepsTheEarlierToc();
    void dialogAddsTheChosenTypesSuffix_data();
    void dialogAddsTheChosenTypesSuffix();

private:
    QString addSong(const QString &file, const WavSpec &spec);
    // Saves through the command as the user starts it, the dialog answering `choice`.
    QList<ShownBox> saveAs(const SaveFileChoice &choice);

    std::unique_ptr<FormsFixture> m_forms;
};

void TestSaveToc::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSaveToc::init()
{
    m_forms = std::make_unique<FormsFixture>();
}

void TestSaveToc::cleanup()
{
    m_forms.reset();
}

QString TestSaveToc::addSong(const QString &file, const WavSpec &spec)
{
    const QString path = m_forms->folder.writeWav(file, spec);
    Form1->songs().append(*ProbeSongItem(path));
    Form1->UpdateStatusBar();
    Form1->ApplicationIdle();
    return path;
}

QList<ShownBox> TestSaveToc::saveAs(const SaveFileChoice &choice)
{
    m_forms->fakes.dialogs.saveAnswers.push_back(choice);
    return boxesShownBy([] { Form1->FileMenuSaveAs->trigger(); });
}

void TestSaveToc::chosenTypeDecidesWhatIsWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toc");
    QTest::newRow("text") << int(TForm1::TextSaveType) << u"list.txt"_s << false;
    QTest::newRow("text named .toc") << int(TForm1::TextSaveType) << u"list.toc"_s << false;
    QTest::newRow("any file named .toc") << int(TForm1::AnyFileSaveType) << u"list.toc"_s << false;
    QTest::newRow("TOC") << int(TForm1::TocSaveType) << u"list.toc"_s << true;
    QTest::newRow("TOC named .txt") << int(TForm1::TocSaveType) << u"list.txt"_s << true;
}

void TestSaveToc::chosenTypeDecidesWhatIsWritten()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, toc);
    const QString song = addSong(u"one.wav"_s, CdSpec(225));
    const QString target = m_forms->folder.path() + u'/' + name;
    QCOMPARE(saveAs({target, type}).size(), 0);

    const SaveFileRequest request = m_forms->fakes.dialogs.saveRequests.constFirst();
    QCOMPARE(request.title, u"選曲の結果を保存"_s);
    QCOMPARE(request.fileName, u"Songloft"_s);
    QCOMPARE(request.filters, (QStringList{u"ﾃｷｽﾄ ﾄﾞｷｭﾒﾝﾄ(*.txt) (*.TXT *.txt)"_s, u"すべてのﾌｧｲﾙ (*)"_s,
                                           u"cdrdao TOC ﾌｧｲﾙ(*.toc) (*.toc)"_s}));
    QCOMPARE(request.defaultSuffix, u"txt"_s);
    QCOMPARE(request.filterSuffixes, (QMap<int, QString>{{TForm1::TocSaveType, u"toc"_s}}));
    const QByteArray written = readAll(target);
    if (!toc) {
        QCOMPARE(written, "Songloft T9/K\r\n-------------\r\n1 Songs 3:45 (Remains 70:15)\r\n\r\n  1:  3:45 "
                              + QFile::encodeName(song) + "\r\n");
        return;
    }
    QVERIFY(written.startsWith("CD_DA\n"));
    QVERIFY(written.contains(QByteArray("AUDIOFILE \"" + QFile::encodeName(song) + "\" 0 9922500\n")));
    QVERIFY(written.contains("TITLE \"list\"")); // the disc is named after the file
    QCOMPARE(written, MakeDiscToc(Form1->songs(), true, u"list"_s).text);
}

// Read when the file is saved. A song of 5 seconds and a sample: with the pauses it is
// padded to its frame end; without, its last sample opens the next track.
void TestSaveToc::gapOptionDecidesThePauses()
{
    addSong(u"a.wav"_s, CdSpec(5, 4));
    addSong(u"b.wav"_s, CdSpec(5));
    const QString target = m_forms->folder.path() + u"/disc.toc"_s;
    QCOMPARE(saveAs({target, TForm1::TocSaveType}).size(), 0);
    const QByteArray paused = readAll(target);
    QCOMPARE(paused.count("PREGAP 0:02:00\n"), 1);
    QCOMPARE(paused.count("AUDIOFILE "), 2);
    QVERIFY(paused.contains("a.wav\" 0 220501\nSILENCE 587\n"));

    Form3->ChkBoxSpace->setChecked(false);
    QCOMPARE(saveAs({target, TForm1::TocSaveType}).size(), 0);
    const QByteArray runOn = readAll(target);
    QVERIFY(!runOn.contains("PREGAP"));
    QCOMPARE(runOn.count("AUDIOFILE "), 3);
    QVERIFY(runOn.contains("a.wav\" 220500 1\n"));
    QCOMPARE(runOn, MakeDiscToc(Form1->songs(), false, u"disc"_s).text);
}

void TestSaveToc::refusedWithAnErrorBoxAndNoFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    const QString cannot = u"2 曲目の bad は cdrdao で書き込めません: "_s;
    const QString notCd = cannot + u"16 ﾋﾞｯﾄ PCM のｽﾃﾚｵ 44.1 kHz ではなく、"_s;
    QTest::newRow("100 songs") << Fault::TooManySongs
                               << u"曲数が 99 曲を超えているため、TOC を保存できません (100 曲)"_s;
    QTest::newRow("3 seconds") << Fault::ShortSong << cannot + u"ﾄﾗｯｸが 4 秒未満になります"_s;
    QTest::newRow("8-bit") << Fault::Bits8 << notCd + u"8 ﾋﾞｯﾄ PCM です"_s;
    QTest::newRow("24-bit") << Fault::Bits24 << notCd + u"24 ﾋﾞｯﾄ PCM です"_s;
    QTest::newRow("float") << Fault::Float << notCd + u"32 ﾋﾞｯﾄ浮動小数点です"_s;
    QTest::newRow("extensible 24-bit") << Fault::Extensible24 << notCd + u"拡張形式の24 ﾋﾞｯﾄ PCM です"_s;
    QTest::newRow("extensible float") << Fault::ExtensibleFloat << notCd + u"拡張形式の32 ﾋﾞｯﾄ浮動小数点です"_s;
    QTest::newRow("another format tag") << Fault::OtherFormatTag << notCd + u"形式 0x0055 です"_s;
    QTest::newRow("block align") << Fault::BlockAlign << notCd + u"ﾌﾞﾛｯｸ長が 8 です"_s;
    QTest::newRow("file gone") << Fault::FileGone << u"ﾌｧｲﾙ %1/bad.wav を読み込めません (2 曲目)"_s;
    QTest::newRow(".mp3 name")
        << Fault::Mp3Name
        << cannot + u"名前が .mp3 で終わるﾌｧｲﾙを、cdrdao は WAV ではなく圧縮された音声として読みます"_s;
    QTest::newRow("extensible 16-bit PCM named .wav")
        << Fault::ExtensibleInWavName
        << cannot + u"名前が .wav のﾌｧｲﾙは cdrdao がﾍｯﾀﾞｰを読みますが、拡張形式のﾍｯﾀﾞｰは読めません"_s;
}

void TestSaveToc::refusedWithAnErrorBoxAndNoFile()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    addSong(u"good.wav"_s, CdSpec(5));
    WavSpec bad = CdSpec(5);
    QString badFile = u"bad.wav"_s;
    switch (fault) {
    case Fault::TooManySongs:
        for (int i = 0; i < 99; ++i)
            addSong(u"more/%1.wav"_s.arg(i), CdSpec(5));
        break;
    case Fault::ShortSong:
        bad = CdSpec(3);
        break;
    case Fault::Bits8:
        bad.bitsPerSample = 8;
        break;
    case Fault::Bits24:
        bad.bitsPerSample = 24;
        break;
    case Fault::Float:
        bad.bitsPerSample = 32;
        bad.formatTag = WavHeader::FormatFloat;
        break;
    case Fault::Extensible24:
        bad.bitsPerSample = 24;
        bad.subFormat = WavHeader::FormatPcm;
        break;
    case Fault::ExtensibleFloat:
        bad.bitsPerSample = 32;
        bad.subFormat = WavHeader::FormatFloat;
        break;
    case Fault::OtherFormatTag:
        bad.formatTag = 0x55;
        break;
    case Fault::BlockAlign:
        bad.blockAlign = 8;
        break;
    case Fault::Mp3Name:
        badFile = u"bad.mp3"_s;
        break;
    case Fault::ExtensibleInWavName:
        bad.subFormat = WavHeader::FormatPcm;
        break;
    case Fault::FileGone:
        break;
    }
    if (fault != Fault::TooManySongs) {
        const QString path = addSong(badFile, bad);
        // Refused too; but of the songs' files and encodings, the first at fault is named.
        WavSpec worse = CdSpec(5);
        worse.bitsPerSample = 8;
        if (fault != Fault::ShortSong)
            addSong(u"worse.wav"_s, worse);
        if (fault == Fault::FileGone)
            QVERIFY(QFile::remove(path));
    }
    const QString target = m_forms->folder.path() + u"/disc.toc"_s;
    const QList<ShownBox> boxes = saveAs({target, TForm1::TocSaveType});
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, ProductInfo::Title.toString());
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, ErrorDisplayText(fault == Fault::FileGone ? message.arg(m_forms->folder.path()) : message));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(m_forms->folder.path()).entryList({u"*.toc"_s}, QDir::Files | QDir::Hidden), QStringList());
}

// Written as the text list is: an earlier file survives a disk that fills up, and the error shows.
void TestSaveToc::fullDiskKeepsTheEarlierToc()
{
    if (::geteuid() != 0)
        QSKIP("mounting the small file system that fills up needs root");
    const SmallFileSystem disk;
    QVERIFY2(disk.isMounted(), qPrintable(disk.problem()));
    addSong(u"one.wav"_s, CdSpec(5));
    const QString target = disk.filePath(u"disc.toc"_s);
    QCOMPARE(saveAs({target, TForm1::TocSaveType}).size(), 0);
    const QByteArray earlier = readAll(target);
    QVERIFY(earlier.startsWith("CD_DA\n"));
    addSong(u"two.wav"_s, CdSpec(5));
    QVERIFY(disk.fillUp(u"filler"_s));

    const QList<ShownBox> boxes = saveAs({target, TForm1::TocSaveType});
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, ErrorDisplayText(u"ｽﾄﾘｰﾑへの書き込みｴﾗｰ"_s));
    QCOMPARE(readAll(target), earlier);
    QCOMPARE(disk.files(), (QStringList{u"disc.toc"_s, u"filler"_s}));
}

void TestSaveToc::dialogAddsTheChosenTypesSuffix_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("text") << int(TForm1::TextSaveType) << u"disc"_s << u"disc.txt"_s;
    QTest::newRow("any file") << int(TForm1::AnyFileSaveType) << u"disc"_s << u"disc.txt"_s;
    QTest::newRow("TOC") << int(TForm1::TocSaveType) << u"disc"_s << u"disc.toc"_s;
    QTest::newRow("TOC, a name with its own suffix") << int(TForm1::TocSaveType) << u"disc.txt"_s << u"disc.txt"_s;
    QTest::newRow("text, a name with its own suffix") << int(TForm1::TextSaveType) << u"disc.toc"_s << u"disc.toc"_s;
}

// The real dialog, as Form1 asks for it: the type picked with the keys in its list of types.
void TestSaveToc::dialogAddsTheChosenTypesSuffix()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    addSong(u"one.wav"_s, CdSpec(5));
    Form1->FileMenuSaveAsClick(); // the fake dialog cancels; the request is what counts
    const SaveFileRequest request = m_forms->fakes.dialogs.saveRequests.constFirst();

    QTimer actor;
    bool acted = false;
    QObject::connect(&actor, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || acted)
            return;
        acted = true;
        auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(types && name);
        QCOMPARE(types->count(), 3);
        types->setFocus();
        for (int step = 0; step < type; ++step)
            QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentIndex(), type);
        name->setFocus();
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    actor.start(20);
    QtFileDialogs dialogs;
    const SaveFileChoice choice = dialogs.saveFile(nullptr, request);
    QVERIFY(acted);
    QCOMPARE(QFileInfo(choice.fileName).fileName(), file);
    QCOMPARE(choice.filter, type);
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Errors reach the program's own message box, as they do in the program.
    MessageBoxErrorDisplay display;
    const HandlerErrorRoute route(display);
    TestSaveToc test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savetoc.moc"
