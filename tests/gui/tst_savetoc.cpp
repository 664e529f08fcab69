// The save dialog's types: the text list as ever, the selection as cdrdao's TOC, or as a
// CUE sheet and its disc image; a selection that could not be written so is refused with
// an error box and no file, and one over 74 minutes as written is saved only when the user
// says so.
#include "DiscImageProgress.h"
#include "DiscToc.h"
#include "ErrorDisplay.h"
#include "FakeServices.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "Global.h"
#include "HandlerGuard.h"
#include "ProductInfo.h"
#include "SlowFolder.h"
#include "SmallFileSystem.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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

// The message boxes that come up while `act` runs, each answered with `answer` (or OK,
// when it has no such button) once seen.
QList<ShownBox> boxesShownBy(const std::function<void()> &act, QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    QList<ShownBox> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes, answer] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << ShownBox{box->windowTitle(), box->text(), box->icon()};
            QAbstractButton *button = box->button(answer);
            (button ? button : box->button(QMessageBox::Ok))->click();
        }
    });
    watch.start(10);
    act();
    return boxes;
}

// The real save dialog, asked for `request`: `act` works its list of types and its name
// field once it shows. The choice is empty when the dialog never showed.
SaveFileChoice answerRealDialog(const SaveFileRequest &request,
                                const std::function<void(QFileDialog *, QComboBox *, QLineEdit *)> &act)
{
    QTimer actor;
    bool acted = false;
    QObject::connect(&actor, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || acted)
            return;
        acted = true;
        auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (types && name)
            act(dialog, types, name);
        if (dialog->isVisible())
            dialog->reject();
    });
    actor.start(20);
    QtFileDialogs dialogs;
    const SaveFileChoice choice = dialogs.saveFile(nullptr, request);
    return acted ? choice : SaveFileChoice{};
}

// Types `text` into the name field and presses Enter, as the user saves.
void typeName(QLineEdit *name, const QString &text)
{
    name->setFocus();
    name->setText(text);
    QTest::keyClick(name, Qt::Key_Return);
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
    void quotedNameAsksBeforeReplacing_data();
    void quotedNameAsksBeforeReplacing();
    void typeSavedIsChosenNextTime();
    void overFullDiscAsksFirst_data();
    void overFullDiscAsksFirst();
    void changedSongRefused_data();
    void changedSongRefused();
    void imagePairWritten();
    void imageNeverReplacesASong();
    void imageCancelledLeavesNothing();
    void imageFullDiskKeepsTheEarlierPair();

private:
    QString addSong(const QString &file, const WavSpec &spec);
    // Saves through the command as the user starts it, the dialog answering `choice`.
    QList<ShownBox> saveAs(const SaveFileChoice &choice, QMessageBox::StandardButton answer = QMessageBox::Ok);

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

QList<ShownBox> TestSaveToc::saveAs(const SaveFileChoice &choice, QMessageBox::StandardButton answer)
{
    m_forms->fakes.dialogs.saveAnswers.push_back(choice);
    return boxesShownBy([] { Form1->FileMenuSaveAs->trigger(); }, answer);
}

void TestSaveToc::chosenTypeDecidesWhatIsWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toc");
    QTest::newRow("text") << int(TForm1::TextSaveType) << u"list.txt"_s << false;
    QTest::newRow("any file") << int(TForm1::AnyFileSaveType) << u"list.dat"_s << false;
    QTest::newRow("TOC") << int(TForm1::TocSaveType) << u"list.toc"_s << true;
    QTest::newRow("TOC named .dat") << int(TForm1::TocSaveType) << u"list.dat"_s << true;
    // A name's own suffix names the kind, whichever type the dialog showed.
    QTest::newRow("text named .toc") << int(TForm1::TextSaveType) << u"list.toc"_s << true;
    QTest::newRow("any file named .TOC") << int(TForm1::AnyFileSaveType) << u"list.TOC"_s << true;
    QTest::newRow("TOC named .txt") << int(TForm1::TocSaveType) << u"list.txt"_s << false;
    QTest::newRow("CUE named .txt") << int(TForm1::CueSaveType) << u"list.txt"_s << false;
    QTest::newRow("CUE named .toc") << int(TForm1::CueSaveType) << u"list.toc"_s << true;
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
    QCOMPARE(request.filters,
             (QStringList{u"ﾃｷｽﾄ ﾄﾞｷｭﾒﾝﾄ(*.txt) (*.TXT *.txt)"_s, u"すべてのﾌｧｲﾙ (*)"_s,
                          u"cdrdao TOC ﾌｧｲﾙ(*.toc) (*.toc)"_s, u"CUE ｼｰﾄとﾃﾞｨｽｸｲﾒｰｼﾞ(*.cue) (*.cue)"_s}));
    QCOMPARE(request.defaultSuffix, u"txt"_s);
    QCOMPARE(request.filterSuffixes,
             (QMap<int, QString>{{TForm1::TocSaveType, u"toc"_s}, {TForm1::CueSaveType, u"cue"_s}}));
    QCOMPARE(request.filter, int(TForm1::TextSaveType));
    QCOMPARE(QDir(m_forms->folder.path()).entryList(QDir::Files | QDir::Hidden).filter(u"list"_s),
             QStringList{name}); // that name alone, no image beside it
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
    QTest::newRow("CUE") << int(TForm1::CueSaveType) << u"disc"_s << u"disc.cue"_s;
    // Taken as typed, quotes and all, in the folder shown.
    QTest::newRow("TOC, quotes") << int(TForm1::TocSaveType) << u"my \"best\" list"_s << u"my \"best\" list.toc"_s;
    QTest::newRow("text, quotes") << int(TForm1::TextSaveType) << u"my \"best\" list"_s << u"my \"best\" list.txt"_s;
    QTest::newRow("text, a quoted name") << int(TForm1::TextSaveType) << u"\"a\" \"b\""_s << u"\"a\" \"b\".txt"_s;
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

    QString folder;
    const SaveFileChoice choice = answerRealDialog(request,
                                                   [&](QFileDialog *dialog, QComboBox *types, QLineEdit *name) {
                                                       dialog->setDirectory(m_forms->folder.path());
                                                       folder = dialog->directory().absolutePath();
                                                       QCOMPARE(types->count(), 4);
                                                       types->setFocus();
                                                       for (int step = 0; step < type; ++step)
                                                           QTest::keyClick(types, Qt::Key_Down);
                                                       QCOMPARE(types->currentIndex(), type);
                                                       typeName(name, typed);
                                                   });
    QCOMPARE(choice.fileName, folder + u'/' + file);
    QCOMPARE(choice.filter, type);
}

void TestSaveToc::quotedNameAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

// A name taken whole is asked about as any other before it replaces a file: No keeps the
// dialog open, and nothing is chosen.
void TestSaveToc::quotedNameAsksBeforeReplacing()
{
    QFETCH(int, answer);
    addSong(u"one.wav"_s, CdSpec(5));
    const QString existing = m_forms->folder.path() + u"/my \"best\" list.toc"_s;
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SaveFileRequest request;
    request.filters = QStringList{u"cdrdao TOC ﾌｧｲﾙ(*.toc) (*.toc)"_s};
    request.defaultSuffix = u"toc"_s;
    SaveFileChoice choice;
    const QList<ShownBox> boxes = boxesShownBy(
        [&] {
            choice = answerRealDialog(request, [&](QFileDialog *dialog, QComboBox *, QLineEdit *name) {
                dialog->setDirectory(m_forms->folder.path());
                typeName(name, u"my \"best\" list"_s);
            });
        },
        QMessageBox::StandardButton(answer));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.contains(u"my \"best\" list.toc"_s));
    QCOMPARE(QFileInfo(choice.fileName).fileName(), answer == QMessageBox::Yes ? u"my \"best\" list.toc"_s : QString());
}

// The kind written is offered first at the next save of the run, with its suffix.
void TestSaveToc::typeSavedIsChosenNextTime()
{
    addSong(u"one.wav"_s, CdSpec(5));
    QCOMPARE(saveAs({m_forms->folder.path() + u"/typed.toc"_s, TForm1::TextSaveType}).size(), 0);
    QVERIFY(readAll(m_forms->folder.path() + u"/typed.toc"_s).startsWith("CD_DA\n"));
    Form1->FileMenuSaveAsClick();
    QCOMPARE(m_forms->fakes.dialogs.saveRequests.last().filter, int(TForm1::TocSaveType));

    // The real dialog opens on that type, and a bare name takes its suffix.
    const SaveFileChoice choice = answerRealDialog(m_forms->fakes.dialogs.saveRequests.last(),
                                                   [](QFileDialog *, QComboBox *types, QLineEdit *name) {
                                                       QCOMPARE(types->currentIndex(), int(TForm1::TocSaveType));
                                                       typeName(name, u"again"_s);
                                                   });
    QCOMPARE(QFileInfo(choice.fileName).fileName(), u"again.toc"_s);
    QCOMPARE(choice.filter, int(TForm1::TocSaveType));
}

void TestSaveToc::overFullDiscAsksFirst_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("gap");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    const QString over = u"書き込むﾃﾞｨｽｸの長さは 74:32:00 で、74 分のﾃﾞｨｽｸに 0:32:00 入りきりません。\n"
                         u"このまま保存しますか?"_s;
    const int toc = TForm1::TocSaveType;
    QTest::newRow("TOC, the gap on, yes") << toc << true << int(QMessageBox::Yes) << over;
    QTest::newRow("TOC, the gap on, no") << toc << true << int(QMessageBox::No) << over;
    QTest::newRow("TOC, the gap off: it fits") << toc << false << int(QMessageBox::No) << QString();
    // The image of 780 MB is not written here; the sheet and image are judged on short songs.
    QTest::newRow("CUE, the gap on, no") << int(TForm1::CueSaveType) << true << int(QMessageBox::No) << over;
}

// 20 songs of 221.6 seconds: 73:52 of songs, over 74 minutes only with the pauses between them.
void TestSaveToc::overFullDiscAsksFirst()
{
    QFETCH(int, type);
    QFETCH(bool, gap);
    QFETCH(int, answer);
    QFETCH(QString, question);
    for (int i = 0; i < 20; ++i) {
        WavSpec song = CdSpec(221);
        song.dataSize += 105840; // 0.6 seconds
        addSong(u"s%1.wav"_s.arg(i), song);
    }
    Form3->ChkBoxSpace->setChecked(gap);
    const QString target = m_forms->folder.path() + (type == TForm1::TocSaveType ? u"/disc.toc"_s : u"/disc.cue"_s);
    const QList<ShownBox> boxes = saveAs({target, type}, QMessageBox::StandardButton(answer));
    const bool written = question.isEmpty() || answer == QMessageBox::Yes;
    QCOMPARE(boxes.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(boxes[0].title, ProductInfo::Title.toString());
        QCOMPARE(boxes[0].text, question);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    }
    QCOMPARE(QFile::exists(target), written);
    QCOMPARE(QFile::exists(m_forms->folder.path() + u"/disc.wav"_s), written && type == TForm1::CueSaveType);
}

void TestSaveToc::changedSongRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("TOC") << int(TForm1::TocSaveType);
    QTest::newRow("CUE") << int(TForm1::CueSaveType);
}

// The list says 0:05; the file has since been replaced by one of 9 seconds.
void TestSaveToc::changedSongRefused()
{
    QFETCH(int, type);
    addSong(u"good.wav"_s, CdSpec(5));
    const QString path = addSong(u"changed.wav"_s, CdSpec(5));
    QVERIFY(QFile::remove(path));
    m_forms->folder.writeWav(u"changed.wav"_s, CdSpec(9));
    const QString target = m_forms->folder.path() + (type == TForm1::TocSaveType ? u"/disc.toc"_s : u"/disc.cue"_s);
    const QList<ShownBox> boxes = saveAs({target, type});
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, ErrorDisplayText(u"2 曲目の changed は、一覧に載せた後でﾌｧｲﾙが変わっています: "
                                             u"一覧では 0:05 (882,000 ﾊﾞｲﾄ)、今は 0:09 (1,587,600 ﾊﾞｲﾄ)。"
                                             u"もう一度追加してください"_s));
    QCOMPARE(QDir(m_forms->folder.path()).entryList({u"disc*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

// The pair, beside each other: the sheet names the image by its bare name.
void TestSaveToc::imagePairWritten()
{
    addSong(u"a.wav"_s, CdSpec(5, 4));
    addSong(u"b.wav"_s, CdSpec(5));
    const QString target = m_forms->folder.path() + u"/my disc.cue"_s;
    QCOMPARE(saveAs({target, TForm1::CueSaveType}).size(), 0);
    const QByteArray sheet = readAll(target);
    QVERIFY(sheet.contains("\nFILE \"my disc.wav\" WAVE\n"));
    QVERIFY(sheet.contains("\nTITLE \"my disc\"\n"));
    QCOMPARE(sheet.count("  TRACK "), 2);
    QVERIFY(sheet.contains("INDEX 00 00:05:01\n    INDEX 01 00:07:01\n")); // 5 s and a sample: 376 frames
    // 44 bytes of header, 376 and 375 frames of the songs, 150 of the pause.
    QCOMPARE(QFileInfo(m_forms->folder.path() + u"/my disc.wav"_s).size(), 44 + (376 + 150 + 375) * 2352);

    // Saved over with the gap off: asked about the image the dialog did not ask about.
    Form3->ChkBoxSpace->setChecked(false);
    const QList<ShownBox> boxes = saveAs({target, TForm1::CueSaveType}, QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, u"ﾃﾞｨｽｸｲﾒｰｼﾞ my disc.wav はすでにあります。\n置き換えますか?"_s);
    QVERIFY(!readAll(target).contains("INDEX 00"));
    QCOMPARE(QFileInfo(m_forms->folder.path() + u"/my disc.wav"_s).size(), 44 + 751 * 2352);
    QCOMPARE(QDir(m_forms->folder.path()).entryList({u"my disc*"_s}, QDir::Files | QDir::Hidden),
             (QStringList{u"my disc.cue"_s, u"my disc.wav"_s}));
}

// A sheet whose image would be the file of a listed song: refused before anything is asked
// or written, the song as it was.
void TestSaveToc::imageNeverReplacesASong()
{
    addSong(u"a.wav"_s, CdSpec(5));
    const QString song = addSong(u"disc.wav"_s, CdSpec(6));
    const QByteArray before = readAll(song);
    const QList<ShownBox> boxes = saveAs({m_forms->folder.path() + u"/disc.cue"_s, TForm1::CueSaveType},
                                         QMessageBox::Yes);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, ErrorDisplayText(u"保存先が 2 曲目の disc のﾌｧｲﾙと同じです。別の名前で保存してください"_s));
    QCOMPARE(readAll(song), before);
    QVERIFY(!QFile::exists(m_forms->folder.path() + u"/disc.cue"_s));
}

// The first song's data comes off a disk that takes seconds for its first read: the
// progress dialog shows, the windows keep answering, and Cancel leaves nothing behind.
void TestSaveToc::imageCancelledLeavesNothing()
{
    WavFolder backing;
    backing.writeWav(u"slow.wav"_s, CdSpec(30));
    const SlowFolder slow(QStringLiteral(SONGLOFT_SLOWFS), backing.path(), 3000, 1024);
    QVERIFY2(slow.problem().isEmpty(), qPrintable(slow.problem()));
    Form1->songs().append(*ProbeSongItem(slow.path() + u"/slow.wav"_s));
    Form1->UpdateStatusBar();
    const QString target = m_forms->folder.path() + u"/disc.cue"_s;
    {
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier sheet");
    }
    bool cancelled = false;
    bool answered = false;
    QTimer actor;
    QObject::connect(&actor, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<DiscImageProgressDialog *>(QApplication::activeModalWidget());
        if (!dialog || cancelled)
            return;
        // The window's thread is free: this timer runs, and so does the status bar's refresh.
        Form1->UpdateStatusBar();
        answered = Form1->statusText(TForm1::SongCountPanel) == u"1 Songs"_s;
        dialog->cancelButton()->click();
        cancelled = true;
    });
    actor.start(20);
    m_forms->fakes.dialogs.saveAnswers.push_back({target, TForm1::CueSaveType});
    const QList<ShownBox> boxes = boxesShownBy([] { Form1->FileMenuSaveAs->trigger(); }, QMessageBox::Yes);
    QVERIFY(cancelled);
    QVERIFY(answered);
    QCOMPARE(boxes.size(), 0);
    QCOMPARE(readAll(target), QByteArray("earlier sheet"));
    QCOMPARE(QDir(m_forms->folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"disc.cue"_s});
}

// Too little room for the pair: refused before a byte is written, the earlier pair as it was.
void TestSaveToc::imageFullDiskKeepsTheEarlierPair()
{
    if (::geteuid() != 0)
        QSKIP("mounting the small file system that fills up needs root");
    const SmallFileSystem disk;
    QVERIFY2(disk.isMounted(), qPrintable(disk.problem()));
    addSong(u"one.wav"_s, CdSpec(4));
    const QString target = disk.filePath(u"disc.cue"_s);
    for (const QString &name : {u"disc.cue"_s, u"disc.wav"_s}) {
        QFile earlier(disk.filePath(name));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier " + name.toLatin1());
    }
    QVERIFY(disk.fillUp(u"filler"_s));

    const QList<ShownBox> boxes = saveAs({target, TForm1::CueSaveType}, QMessageBox::Yes);
    QCOMPARE(boxes.size(), 2); // replacing the image, then the error
    QVERIFY(boxes[1].text.startsWith(u"保存先の空き領域が足りません: 必要 "_s));
    QCOMPARE(boxes[1].icon, QMessageBox::Critical);
    QCOMPARE(readAll(target), QByteArray("earlier disc.cue"));
    QCOMPARE(readAll(disk.filePath(u"disc.wav"_s)), QByteArray("earlier disc.wav"));
    QCOMPARE(disk.files(), (QStringList{u"disc.cue"_s, u"disc.wav"_s, u"filler"_s}));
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
