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
    void sizeText_data();
    void sizeText();
};

namespace {
// A list of songs with the given data sizes, all in one folder.
struct Songs
{
    WavFolder folder;
    SongList list;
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

    QTest::newRow("one song of 4:01") << QList<quint32>{241} << 0u << u"4:01"_s << u"69:59"_s << false;
    QTest::newRow("exactly the disc") << QList<quint32>{2220, 2220} << 0u << u"74:00"_s << u"0:00"_s << false;
    QTest::newRow("one second over") << QList<quint32>{2220, 2221} << 0u << u"74:01"_s << u"-0:01"_s << true;
    QTest::newRow("a minute over") << QList<quint32>{4500} << 0u << u"75:00"_s << u"-1:00"_s << true;
    QTest::newRow("per-song rounding") << QList<quint32>(10, 240) << 1u << u"40:10"_s << u"33:50"_s << false;
    QTest::newRow("99 songs that fit") << QList<quint32>(99, 1) << 0u << u"1:39"_s << u"72:21"_s << false;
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
    zeroRate.byteRate = 0;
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
    songs.list.selectAll();
    QVERIFY(QFile::remove(songs.list.item(1).path()));
    const FifoTrap fifo(songs.list.item(1).path());

    QElapsedTimer clock;
    clock.start();
    const SongTotals t = TotalSongs(songs.list);
    const UsageFigures usage = ComputeUsage(songs.list, true);
    QVERIFY2(!fifo.readerWasStuck(), "the totals waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(t.count, 3);
    QCOMPARE(t.totalTimeText, u"4:00"_s);
    QCOMPARE(usage.count, 3);
    QCOMPARE(usage.seconds, quint64(240));
}

void TestTotals::namesInAnyBytesAreTotalled()
{
    Songs songs;
    songs.add(CdSpec(60), DecodePath("\x8B\xC8.wav"));
    songs.add(CdSpec(30), DecodePath("a\xFF.wav"));
    songs.add(CdSpec(15));
    QCOMPARE(songs.list.count(), 3);
    QCOMPARE(TotalSongs(songs.list).totalTimeText, u"1:45"_s);
}

void TestTotals::sizeText_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("just below 1 MiB") << quint64(1048575) << u"1,024.00KB"_s;
    QTest::newRow("1 MiB") << quint64(1048576) << u"1.00MB"_s;
    QTest::newRow("a full disc") << quint64(4440ull * 44100 * 4) << u"746.93MB"_s;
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
