// Files dropped onto the selection window from another X client through XDND: the
// window lists the CD songs among them and its status bar totals them, and takes nothing
// that is not a file of this machine named byte for byte.
#include "FakeServices.h"
#include "Forms.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct DropOutcome
{
    bool finished = false; // the window accepted and finished the drop
    QString failure;       // what the dropping client said otherwise
};

// Drops `items` (paths, or URIs as they stand) onto the middle of the selection list from
// a second X client, running the event loop while that client waits for the window.
DropOutcome dropOntoList(const QStringList &items)
{
    const QWidget *list = Form1->ListView1->viewport();
    const QPoint point = list->mapToGlobal(list->rect().center());
    QProcess source;
    source.start(QStringLiteral(XDND_DROP),
                 QStringList{QString::number(Form1->winId()), QString::number(point.x()), QString::number(point.y())}
                     + items);
    if (!source.waitForStarted())
        return {false, source.errorString()};
    if (!QTest::qWaitFor([&source] { return source.state() == QProcess::NotRunning; }, 30000))
        return {false, u"the drop did not end"_s};
    const bool finished = source.exitStatus() == QProcess::NormalExit && source.exitCode() == 0;
    return {finished, QString::fromLocal8Bit(source.readAllStandardError())};
}

// The window as the test left it, for a person to look at.
void saveScreenshot(const QString &prefix)
{
    const QString artifacts = qEnvironmentVariable("SONGLOFT_ARTIFACTS");
    if (!artifacts.isEmpty() && QDir().mkpath(artifacts)) {
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        Form1->grab().save(artifacts + u'/' + prefix + name + u".png"_s);
    }
}

} // namespace

class TestDropFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dropOntoSelection_data();
    void dropOntoSelection();
    void dropOfOtherMachinesAndCutNames_data();
    void dropOfOtherMachinesAndCutNames();
};

void TestDropFiles::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

void TestDropFiles::dropOntoSelection_data()
{
    QTest::addColumn<QList<WavSpec>>("files");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<bool>("warning");

    WavSpec mono = CdSpec(30);
    mono.channels = 1;
    QTest::newRow("two songs and a mono file") << QList<WavSpec>{CdSpec(240, 44), mono, CdSpec(61)} << 2 << u"2 Songs"_s
                                               << u"5:02 (Remains 68:58)"_s << u"50.64MB"_s << false;
    QTest::newRow("more than the disc holds") << QList<WavSpec>{CdSpec(2300), CdSpec(2300)} << 2 << u"2 Songs"_s
                                              << u"76:40 (Remains -2:40)"_s << u"773.85MB"_s << true;
}

void TestDropFiles::dropOntoSelection()
{
    QFETCH(QList<WavSpec>, files);
    FormsFixture forms;
    QStringList paths;
    for (qsizetype i = 0; i < files.size(); ++i)
        paths << forms.folder.writeWav(u"song %1.wav"_s.arg(i), files[i]);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    const DropOutcome outcome = dropOntoList(paths);
    QVERIFY2(outcome.finished, qPrintable(outcome.failure));
    QTEST(Form1->songs().count(), "listed");
    QCOMPARE(Form1->songs().selectedCount(), Form1->songs().count());
    QTEST(Form1->statusText(1), "countText");
    QTEST(Form1->statusText(2), "timeText");
    QTEST(Form1->statusText(3), "sizeText");
    QTEST(Form1->statusWarning(), "warning");
    saveScreenshot(u"drop-"_s);
}

void TestDropFiles::dropOfOtherMachinesAndCutNames_data()
{
    QTest::addColumn<QStringList>("uris"); // %1 stands for the path of a song that is there
    QTest::addColumn<bool>("withLocalSong");

    const QString otherMachine = u"file://somehost%1"_s;
    const QString userAndPassword = u"file://user:pw@somehost%1"_s;
    const QString cutByNul = u"file://%1%00.txt"_s;
    QTest::newRow("another machine's song among local songs") << QStringList{otherMachine} << true;
    QTest::newRow("a name cut by a NUL among local songs") << QStringList{cutByNul} << true;
    QTest::newRow("only other machines' songs") << QStringList{otherMachine, userAndPassword} << false;
    QTest::newRow("only a name cut by a NUL") << QStringList{cutByNul} << false;
}

// Each URI names, in its path, a song that is there: an old reading of URIs would add it.
// A drop of nothing but such URIs is refused, as one of no song at all.
void TestDropFiles::dropOfOtherMachinesAndCutNames()
{
    QFETCH(QStringList, uris);
    QFETCH(bool, withLocalSong);
    FormsFixture forms;
    const QByteArray song = QFile::encodeName(forms.folder.writeWav(u"s01.wav"_s, CdSpec(30)));
    QStringList items;
    if (withLocalSong)
        items << forms.folder.writeWav(u"local.wav"_s, CdSpec(61));
    for (const QString &uri : uris)
        items << QString(uri).replace(u"%1"_s, QString::fromLatin1(song.toPercentEncoding("/")));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    const DropOutcome outcome = dropOntoList(items);
    QCOMPARE(outcome.finished, withLocalSong);
    if (!withLocalSong)
        QVERIFY2(outcome.failure.contains(u"refused"_s), qPrintable(outcome.failure));
    QCOMPARE(Form1->songs().count(), withLocalSong ? 1 : 0);
    if (withLocalSong)
        QCOMPARE(Form1->songs().item(0).caption, u"local"_s);
    QCOMPARE(Form1->statusText(1), withLocalSong ? u"1 Songs"_s : u"0 Songs"_s);
    saveScreenshot(u"drop-refused-"_s);
}

QTEST_MAIN(TestDropFiles)
#include "tst_dropfiles.moc"
