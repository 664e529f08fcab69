// Totalling a list against the 74-minute disc.
#include "PathCodec.h"
#include "SongList.h"
#include "SpecialFiles.h"
#include "Unit6.h"
#include "UsageInfo.h"
#include "WavFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks count, playing time, remaining time, size and warning that TotalSongs gives for a list.
// The songs are real WAV files written by a fixture, because the totals come from the files as
// they are at the time of the call. Several tests therefore add songs first, then delete, replace
// or resize the files, and total again. ComputeUsage, which covers the selected songs, is held to
// the same results where the two should agree.
class TestTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void emptyList();
    void totals_data();
    void totals();
    void unreadableFilesCountButAddNothing();
    void songReplacedByFifo();
    void namesInAnyBytesAreTotalled();
    void cutFiles_data();
    void cutFiles();
    void fileCutAfterItWasAdded();
    void sizeText_data();
    void sizeText();
};

namespace {
// A list of songs with the given data sizes, all in one folder.
struct Songs
{
    // Has to last as long as the list is used, since totalling opens the files again.
    WavFolder folder;
    SongList list;
    // Without a name the files are called s0.wav, s1.wav and so on, by the row each song will get.
    // A failing QVERIFY leaves just this helper: the test is marked as failed but runs on.
    void add(const WavSpec &spec, const QString &name = {})
    {
        const QString path = folder.writeWav(name.isEmpty() ? u"s%1.wav"_s.arg(list.count()) : name, spec);
        QVERIFY(InsertSongItem(list, std::nullopt, path));
    }
};
} // namespace

void TestTotals::emptyList()
{
    SongList list;
    const SongTotals t = TotalSongs(list);
    QCOMPARE(t.count, 0);
    // An empty list has its own texts, 00:00 and 0KB. Listed songs that add nothing give 0:00 and
    // 0.00KB instead.
    QCOMPARE(t.totalTimeText, u"00:00"_s);
    QCOMPARE(t.remainingTimeText, u"74:00"_s);
    QCOMPARE(t.sizeText, u"0KB"_s);
    QVERIFY(!t.isWarning());
}

void TestTotals::totals_data()
{
    QTest::addColumn<QList<quint32>>("seconds"); // one entry per song
    QTest::addColumn<quint32>("extraBytes");     // added to every song
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<bool>("warning");

    // 74 minutes are 4440 seconds; 4440 - 241 = 4199, which is 69:59.
    QTest::newRow("one song of 4:01") << QList<quint32>{241} << 0u << u"4:01"_s << u"69:59"_s << false;
    // Filling the disc to the last second is still no reason to warn.
    QTest::newRow("exactly the disc") << QList<quint32>{2220, 2220} << 0u << u"74:00"_s << u"0:00"_s << false;
    // The minus sign must survive although the minutes are 0.
    QTest::newRow("one second over") << QList<quint32>{2220, 2221} << 0u << u"74:01"_s << u"-0:01"_s << true;
    QTest::newRow("a minute over") << QList<quint32>{4500} << 0u << u"75:00"_s << u"-1:00"_s << true;
    // Each song is rounded up to a full second before adding: 10 * 241 = 2410 seconds, or 40:10.
    // Rounding the sum of the bytes would give 2401 seconds, or 40:01.
    QTest::newRow("per-song rounding") << QList<quint32>(10, 240) << 1u << u"40:10"_s << u"33:50"_s << false;
    QTest::newRow("99 songs that fit") << QList<quint32>(99, 1) << 0u << u"1:39"_s << u"72:21"_s << false;
    // The warning has a second cause besides time: 100 songs are too many even at 1:40 in all,
    // while 99 are not.
    QTest::newRow("100 songs that fit") << QList<quint32>(100, 1) << 0u << u"1:40"_s << u"72:20"_s << true;
}

void TestTotals::totals()
{
    QFETCH(QList<quint32>, seconds);
    QFETCH(quint32, extraBytes);
    Songs songs;
    for (const quint32 s : seconds)
        songs.add(CdSpec(s, extraBytes));
    const SongTotals t = TotalSongs(songs.list);
    QCOMPARE(t.count, seconds.size());
    // QTEST looks up the expected value by column name in the current row, which is why these
    // columns are not fetched above.
    QTEST(t.totalTimeText, "time");
    QTEST(t.remainingTimeText, "remaining");
    QTEST(t.isWarning(), "warning");
}

void TestTotals::unreadableFilesCountButAddNothing()
{
    Songs songs;
    for (int i = 0; i < 3; ++i)
        songs.add(CdSpec(100));
    // One replaced by a header without a usable byte rate, two deleted.
    WavSpec zeroRate = CdSpec(100);
    // With no bytes per second there is no length to work out.
    zeroRate.byteRate = 0;
    // Overwrites the first song, which add() named s0.wav; the list still holds the item made from
    // the good header.
    songs.folder.writeWav(u"s0.wav"_s, zeroRate);
    QVERIFY(QFile::remove(songs.list.item(1).path()));
    QVERIFY(QFile::remove(songs.list.item(2).path()));

    const SongTotals t = TotalSongs(songs.list);
    QCOMPARE(t.count, 3);
    QCOMPARE(t.totalTimeText, u"0:00"_s);
    QCOMPARE(t.remainingTimeText, u"74:00"_s);
    QCOMPARE(t.sizeText, u"0.00KB"_s);
    QVERIFY(!t.isWarning());
}

// A listed song's file replaced by a FIFO before the status refresh or the usage
// figures: both return at once and count the songs around it.
void TestTotals::songReplacedByFifo()
{
    Songs songs;
    for (const quint32 seconds : {60u, 120u, 180u})
        songs.add(CdSpec(seconds));
    // ComputeUsage looks at selected songs, so without this it would count nothing.
    songs.list.selectAll();
    // The regular file has to go first, as a FIFO cannot be created under a name that exists.
    QVERIFY(QFile::remove(songs.list.item(1).path()));
    const FifoTrap fifo(songs.list.item(1).path());

    // Started after the fixture's work, so that writing the files does not count against the
    // limit.
    QElapsedTimer clock;
    clock.start();
    const SongTotals t = TotalSongs(songs.list);
    const UsageFigures usage = ComputeUsage(songs.list, true);
    QVERIFY2(!fifo.readerWasStuck(), "the totals waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(t.count, 3);
    // 60 + 180 seconds. The song in the middle adds no time but stays in the count of 3.
    QCOMPARE(t.totalTimeText, u"4:00"_s);
    QCOMPARE(usage.count, 3);
    QCOMPARE(usage.seconds, quint64(240));
}

void TestTotals::namesInAnyBytesAreTotalled()
{
    Songs songs;
    // Neither name is valid UTF-8. DecodePath has to keep the bytes recoverable, or the file could
    // not be opened again for the total of 60 + 30 + 15 = 105 seconds.
    songs.add(CdSpec(60), DecodePath("\x8B\xC8.wav"));
    songs.add(CdSpec(30), DecodePath("a\xFF.wav"));
    songs.add(CdSpec(15));
    QCOMPARE(songs.list.count(), 3);
    QCOMPARE(TotalSongs(songs.list).totalTimeText, u"1:45"_s);
}

void TestTotals::cutFiles_data()
{
    QTest::addColumn<quint32>("claimed"); // the data size in the header
    QTest::addColumn<qint64>("held");     // the data bytes the file holds
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("total");

    // CD audio takes 44100 * 2 channels * 2 bytes = 176400 bytes a second, which makes 42,336,000
    // bytes here.
    const quint32 fourMinutes = 240 * 176400;
    QTest::newRow("header and file agree")
        << fourMinutes << qint64(fourMinutes) << u"4:00"_s << u"42,336,000"_s << u"40.37MB"_s;
    // The smaller of claim and content counts, so bytes after the claimed data are not song data.
    QTest::newRow("more in the file than claimed")
        << fourMinutes << qint64(fourMinutes) + 1000 << u"4:00"_s << u"42,336,000"_s << u"40.37MB"_s;
    // A frame is 4 bytes. The last second is then incomplete but is rounded up, so the size text
    // changes and the time does not.
    QTest::newRow("one frame short") << fourMinutes << qint64(fourMinutes) - 4 << u"4:00"_s << u"42,335,996"_s
                                     << u"40.37MB"_s;
    QTest::newRow("most of the data gone")
        << fourMinutes << qint64(176400) << u"0:01"_s << u"176,400"_s << u"172.27KB"_s;
    QTest::newRow("4 GiB claimed, one second held")
        << 0xFFFFFFF0u << qint64(176400) << u"0:01"_s << u"176,400"_s << u"172.27KB"_s;
    // A header with no data behind it is still accepted as a song of length zero.
    QTest::newRow("cut exactly at the data") << fourMinutes << qint64(0) << u"0:00"_s << u"0"_s << u"0.00KB"_s;
}

// A copy cut short (an interrupted download, a full disk) is listed, totalled and
// measured at what it holds, not at what its header promises.
void TestTotals::cutFiles()
{
    QFETCH(quint32, claimed);
    QFETCH(qint64, held);
    QFETCH(QString, time);
    Songs songs;
    WavSpec spec;
    spec.dataSize = claimed;
    spec.heldData = held;
    songs.add(spec);
    QCOMPARE(songs.list.count(), 1);
    // This text was made when the song was added; the totals below read the file anew, and both
    // must apply the same limit.
    QCOMPARE(songs.list.item(0).timeText(), time);
    QTEST(songs.list.item(0).sizeText(), "size");

    const SongTotals totals = TotalSongs(songs.list);
    QCOMPARE(totals.totalTimeText, time);
    QTEST(totals.sizeText, "total");

    songs.list.selectAll();
    const UsageFigures usage = ComputeUsage(songs.list, false);
    QCOMPARE(usage.timeText(), time);
    QTEST(usage.sizeText(), "total");
}

// Every refresh reads the file as it is now: one cut, or completed, after it was listed.
void TestTotals::fileCutAfterItWasAdded()
{
    Songs songs;
    songs.add(CdSpec(240));
    songs.add(CdSpec(60));
    const QString path = songs.list.item(0).path();
    QCOMPARE(TotalSongs(songs.list).totalTimeText, u"5:00"_s);

    // 44 bytes of header and ten seconds of data: 10 + 60 = 70 seconds. The header goes on
    // claiming 240.
    QVERIFY(QFile::resize(path, 44 + 10 * 176400));
    QCOMPARE(TotalSongs(songs.list).totalTimeText, u"1:10"_s);
    songs.list.selectAll();
    QCOMPARE(ComputeUsage(songs.list, false).seconds, quint64(70));

    // Back at full length the header's claim holds again. The length alone matters, not what the
    // restored bytes contain.
    QVERIFY(QFile::resize(path, 44 + 240 * 176400));
    QCOMPARE(TotalSongs(songs.list).totalTimeText, u"5:00"_s);
}

void TestTotals::sizeText_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    // The unit is chosen before rounding: 1048575 is below 1 MiB and stays in KB, though 1023.999
    // then rounds to 1,024.00.
    QTest::newRow("just below 1 MiB") << quint64(1048575) << u"1,024.00KB"_s;
    QTest::newRow("1 MiB") << quint64(1048576) << u"1.00MB"_s;
    QTest::newRow("a full disc") << quint64(4440ull * 44100 * 4) << u"746.93MB"_s;
    // The product exceeds 32 bits, so the ull suffix is needed. MB remains the unit however large
    // the number gets here.
    QTest::newRow("beyond 4 GiB") << quint64(5120ull * 1048576) << u"5,120.00MB"_s;
    QTest::newRow("a few bytes") << quint64(44) << u"0.04KB"_s;
}

void TestTotals::sizeText()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(TotalSizeText(bytes), text);
}

QTEST_GUILESS_MAIN(TestTotals)
#include "tst_totals.moc"
