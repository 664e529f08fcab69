// What the selected songs of a list fill of the disc: counts, totals and pie slices.
#include "SongList.h"
#include "Unit6.h"
#include "UsageInfo.h"
#include "WavFixture.h"

#include <QFile>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One song of a fixture list, and what has happened to its file since it was added.
struct Song
{
    // Each fate but Intact makes the file useless after the song was accepted: gone, without a
    // byte rate, or cut inside the format chunk.
    enum Fate { Intact, Removed, ZeroByteRate, Truncated };
    quint32 seconds = 0;
    quint32 extraBytes = 0;
    bool selected = true;
    Fate fate = Intact;
};

Song song(quint32 seconds, quint32 extraBytes = 0)
{
    // The members left out keep their defaults, selected and Intact.
    return {seconds, extraBytes};
}
Song unselected(quint32 seconds)
{
    return {seconds, 0, false};
}
Song broken(quint32 seconds, Song::Fate fate)
{
    return {seconds, 0, true, fate};
}

// Writes one file per song, adds it to the list, sets its selection and then applies its fate.
// File names follow the row numbers, so the slice labels s0, s1 and so on point back to the rows
// of the test table.
struct Fixture
{
    WavFolder folder;
    SongList list;

    explicit Fixture(const QList<Song> &songs)
    {
        for (const Song &s : songs) {
            const QString path = folder.writeWav(u"s%1.wav"_s.arg(list.count()), CdSpec(s.seconds, s.extraBytes));
            const auto row = InsertSongItem(list, std::nullopt, path);
            // Stops the whole program: with a song missing, the later rows and names would no
            // longer match the table.
            if (!row)
                qFatal("fixture song rejected");
            list.setSelected(*row, s.selected);
            // Must come after the insertion, because InsertSongItem turns down a file that is
            // missing or has no usable header.
            spoil(path, s.fate);
        }
    }

    void spoil(const QString &path, Song::Fate fate)
    {
        // One second will do for both rewritten files, as their headers yield no length at all.
        WavSpec spec = CdSpec(1);
        switch (fate) {
        case Song::Intact:
            return;
        case Song::Removed:
            QFile::remove(path);
            return;
        case Song::ZeroByteRate:
            spec.byteRate = 0;
            // write() wants a name relative to the folder, so the folder's path and the slash
            // after it are cut off.
            folder.write(path.mid(folder.path().size() + 1), WavBytes(spec));
            return;
        case Song::Truncated:
            // 30 bytes are the 12 of the RIFF header, the 8 of the chunk header and just 10 of the
            // 16 format bytes.
            folder.write(path.mid(folder.path().size() + 1), WavBytes(spec).left(30));
            return;
        }
    }
};

// "label=seconds@x" per slice: a failure then shows the whole pie.
QStringList describe(const std::vector<UsageSlice> &slices)
{
    QStringList out;
    for (const UsageSlice &s : slices)
        out << u"%1=%2@%3"_s.arg(s.label).arg(s.seconds).arg(s.x);
    return out;
}

} // namespace

// Lets a QVariant carry the songs column of the test table. The macro has to stand at global
// scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(Song)

class TestUsage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void usage_data();
    void usage();
    void songSlicesAddUpToSelectionSlice();
    void largeSelectionsKeepCounting();
};

void TestUsage::usage_data()
{
    QTest::addColumn<QList<Song>>("songs");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("slices");

    // 900 seconds * 176400 bytes = 158,760,000 bytes, which is 151.41MB; 4440 - 900 leaves 3540
    // seconds, or 59:00.
    const QList<Song> three{song(300), song(300), song(300)};
    // Plain mode draws one slice for the whole selection (選択) and one for the free rest (空き), at x
    // 0 and 1.
    QTest::newRow("three 5:00, plain") << three << false << 3 << u"15:00"_s << u"151.41MB"_s
                                       << QStringList{u"選択 15:00=900@0"_s, u"空き 59:00=3540@1"_s};
    QTest::newRow("three 5:00, detailed")
        << three << true << 3 << u"15:00"_s << u"151.41MB"_s
        << QStringList{u"s0=300@0"_s, u"s1=300@1"_s, u"s2=300@2"_s, u"空き 59:00=3540@3"_s};
    // A full disc has no free slice, not one of zero seconds.
    QTest::newRow("exactly the disc") << QList<Song>{song(2220), song(2220)} << false << 2 << u"74:00"_s
                                      << u"746.93MB"_s << QStringList{u"選択 74:00=4440@0"_s};
    QTest::newRow("one second short") << QList<Song>{song(2220), song(2219)} << false << 2 << u"73:59"_s
                                      << u"746.76MB"_s << QStringList{u"選択 73:59=4439@0"_s, u"空き 0:01=1@1"_s};
    // 4830 seconds exceed the disc by 390. The songs keep their full lengths and the free slice is
    // dropped rather than turning negative.
    QTest::newRow("over the disc") << QList<Song>{song(2415), song(2415)} << true << 2 << u"80:30"_s << u"812.54MB"_s
                                   << QStringList{u"s0=2415@0"_s, u"s1=2415@1"_s};
    // The removed song gets no slice but uses up its x: s2 stays at 2 and the free slice at 3, the
    // number of selected songs.
    QTest::newRow("removed file counts, adds nothing")
        << QList<Song>{song(60), broken(60, Song::Removed), song(60)} << true << 3 << u"2:00"_s << u"20.19MB"_s
        << QStringList{u"s0=60@0"_s, u"s2=60@2"_s, u"空き 72:00=4320@3"_s};
    QTest::newRow("header without a length, like a removed file")
        << QList<Song>{broken(60, Song::ZeroByteRate), song(60), broken(60, Song::Truncated)} << true << 3 << u"1:00"_s
        << u"10.09MB"_s << QStringList{u"s1=60@1"_s, u"空き 73:00=4380@3"_s};
    // x counts selected songs, not list rows, so s2 moves up to 1 while its label still comes from
    // the file name.
    QTest::newRow("unselected songs are left out")
        << QList<Song>{song(60), unselected(120), song(180)} << true << 2 << u"4:00"_s << u"40.37MB"_s
        << QStringList{u"s0=60@0"_s, u"s2=180@1"_s, u"空き 70:00=4200@2"_s};
    // Plain mode keeps its selection slice even at zero seconds, whereas detailed mode leaves out
    // each song without a length.
    QTest::newRow("nothing openable, plain")
        << QList<Song>{broken(60, Song::Removed), broken(60, Song::Removed)} << false << 2 << u"0:00"_s << u"0.00KB"_s
        << QStringList{u"選択 0:00=0@0"_s, u"空き 74:00=4440@1"_s};
    QTest::newRow("nothing openable, detailed")
        << QList<Song>{broken(60, Song::Removed), broken(60, Song::Removed)} << true << 2 << u"0:00"_s << u"0.00KB"_s
        << QStringList{u"空き 74:00=4440@2"_s};
    QTest::newRow("nothing selected") << QList<Song>{unselected(60)} << false << 0 << u"0:00"_s << u"0.00KB"_s
                                      << QStringList{u"選択 0:00=0@0"_s, u"空き 74:00=4440@1"_s};
    // 5 * 176400 + 166575 = 1,048,575 bytes, one below 1 MiB. The started sixth second counts in
    // full, which leaves 4434 free.
    QTest::newRow("1,048,575 bytes") << QList<Song>{song(5, 166575)} << false << 1 << u"0:06"_s << u"1,024.00KB"_s
                                     << QStringList{u"選択 0:06=6@0"_s, u"空き 73:54=4434@1"_s};
    QTest::newRow("1,048,576 bytes") << QList<Song>{song(5, 166576)} << false << 1 << u"0:06"_s << u"1.00MB"_s
                                     << QStringList{u"選択 0:06=6@0"_s, u"空き 73:54=4434@1"_s};
}

void TestUsage::usage()
{
    QFETCH(QList<Song>, songs);
    QFETCH(bool, detail);
    // Has to outlive the call below, which reads the fixture's files.
    const Fixture fixture(songs);
    const UsageFigures usage = ComputeUsage(fixture.list, detail);
    QTEST(usage.count, "count");
    QTEST(usage.timeText(), "time");
    QTEST(usage.sizeText(), "size");
    QTEST(describe(usage.slices), "slices");
}

void TestUsage::songSlicesAddUpToSelectionSlice()
{
    // The songs round up to 62, 300 and 1 second, 363 together. Adding the bytes first would give
    // 362, so the comparison fails if the plain slice is rounded differently from the single
    // songs.
    const Fixture fixture({song(61, 1), song(299, 7), song(1)});
    const UsageFigures plain = ComputeUsage(fixture.list, false);
    const UsageFigures detailed = ComputeUsage(fixture.list, true);
    quint64 songs = 0;
    // Leaves out the last slice, the free one. Writing i + 1 on the left avoids size() - 1, which
    // would wrap around for an empty pie.
    for (size_t i = 0; i + 1 < detailed.slices.size(); ++i)
        songs += detailed.slices[i].seconds;
    QCOMPARE(songs, plain.slices.front().seconds);
    // This label contains the remaining time, so equal labels also mean equal time texts.
    QCOMPARE(detailed.slices.back().label, plain.slices.back().label);
    QCOMPARE(detailed.slices.back().seconds, plain.slices.back().seconds);
}

// Beyond 4 GiB a 32-bit byte count would wrap to a small size.
void TestUsage::largeSelectionsKeepCounting()
{
    const Fixture fixture({song(0, 0xFFFFFFF0u), song(0, 0xFFFFFFF0u)});
    const UsageFigures usage = ComputeUsage(fixture.list, false);
    // The factor is widened first so that the product is computed in 64 bits: 8,589,934,560 bytes,
    // just short of 8192 MiB and rounded up to it in the text.
    QCOMPARE(usage.bytes, 2 * quint64(0xFFFFFFF0u));
    QCOMPARE(usage.sizeText(), u"8,192.00MB"_s);
}

QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
