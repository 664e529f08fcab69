// Probing WAV headers into song items: acceptance, duration, names and texts.
#include "Global.h"
#include "PathCodec.h"
#include "SongList.h"
#include "SpecialFiles.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Feeds WAV files, good and damaged, to ReadWavHeader and InsertSongItem and checks which are
// accepted and what the resulting item says. The bytes come from a WavSpec, in which a test
// changes one detail at a time, and are written to a folder because the probe works on paths.
// InsertSongItem returns the row of the new item, or nothing and an unchanged list when the file
// is rejected. Name, time and size texts are checked on the item, and paths with odd bytes or
// special files are covered as well.
class TestWavProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected sizes are written with commas; sizeTextFollowsLocale changes this default and
    // sets it back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void probe_data();
    void probe();
    void shortOrMissingFiles_data();
    void shortOrMissingFiles();
    void dataChunkBeyondHeader();
    void chunksLookedAtBeyondHeader_data();
    void chunksLookedAtBeyondHeader();
    void songName_data();
    void songName();
    void insertPosition();
    void onlyRegularFilesPass();
    void nameCutByNulNamesNoFile();
    void namesInAnyBytes_data();
    void namesInAnyBytes();
    void sizeTextFollowsLocale();
};

void TestWavProbe::probe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("size");

    auto wav = [](WavSpec spec) { return WavBytes(spec); };
    // Takes the spec by value, so that the change stays within one row.
    auto with = [](WavSpec spec, auto change) {
        change(spec);
        return WavBytes(spec);
    };

    QTest::newRow("4:00 exactly") << wav(CdSpec(240)) << true << u"4:00"_s << u"42,336,000"_s;
    // 44 bytes are 11 frames, a tiny part of a second, and still add a whole one.
    QTest::newRow("4:00 and 44 bytes") << wav(CdSpec(240, 44)) << true << u"4:01"_s << u"42,336,044"_s;
    QTest::newRow("R+1 rounds up") << wav(CdSpec(1, 1)) << true << u"0:02"_s << u"176,401"_s;
    // 239 seconds and a byte become 240, so the carry has to reach the minutes: 4:00, not 3:60.
    QTest::newRow("239R+1 makes a minute") << wav(CdSpec(239, 1)) << true << u"4:00"_s << u"42,159,601"_s;
    QTest::newRow("empty data") << wav(CdSpec(0)) << true << u"0:00"_s << u"0"_s;
    // The format chunk is two bytes longer than usual, so the data chunk must be found by the
    // chunk's size, not at a fixed offset.
    QTest::newRow("fmt 18") << with(CdSpec(61), [](WavSpec &s) { s.fmtSize = 18; }) << true << u"1:01"_s
                            << u"10,760,400"_s;
    // Chunks start at even offsets: after an odd size one more byte is skipped.
    QTest::newRow("fmt 17 with its pad byte")
        << with(CdSpec(61), [](WavSpec &s) { s.fmtSize = 17; }) << true << u"1:01"_s << u"10,760,400"_s;
    // Without the pad the next chunk's tag is read one byte late: no data chunk is found.
    QTest::newRow("fmt 17 without its pad byte") << with(CdSpec(61), [](WavSpec &s) {
        s.fmtSize = 17;
        s.fmtPadded = false;
    }) << false << QString() << QString();
    QTest::newRow("LIST before data") << with(CdSpec(240), [](WavSpec &s) {
        s.chunksBeforeData = Chunk("LIST", QByteArray(26, 'x'));
    }) << true << u"4:00"_s << u"42,336,000"_s;
    // Two chunks to step over, the second with 7 bytes and thus a pad byte of its own.
    QTest::newRow("fact and odd-sized LIST before data") << with(CdSpec(10), [](WavSpec &s) {
        s.chunksBeforeData = Chunk("fact", QByteArray(4, '\1')) + Chunk("LIST", QByteArray(7, 'y'));
    }) << true << u"0:10"_s << u"1,764,000"_s;
    // Half the CD's byte rate: 7,938,000 / 88,200 = 90 seconds. Dividing by 176400 would give
    // 0:45.
    QTest::newRow("8-bit stereo") << with(CdSpec(0), [](WavSpec &s) {
        s.bitsPerSample = 8;
        s.dataSize = 44100 * 2 * 90;
    }) << true << u"1:30"_s << u"7,938,000"_s;
    QTest::newRow("24-bit stereo") << with(CdSpec(0), [](WavSpec &s) {
        s.bitsPerSample = 24;
        s.dataSize = 44100 * 6 * 61;
    }) << true << u"1:01"_s << u"16,140,600"_s;
    // Format tag 3 is floating point. At 352,800 bytes a second the same 1,764,000 bytes that last
    // ten seconds as 16-bit audio last five.
    QTest::newRow("32-bit float stereo") << with(CdSpec(0), [](WavSpec &s) {
        s.bitsPerSample = 32;
        s.formatTag = 3;
        s.dataSize = 44100 * 8 * 5;
    }) << true << u"0:05"_s << u"1,764,000"_s;

    // Sample width may vary, as the rows above show, but the channels must be two and the sample
    // rate 44100.
    QTest::newRow("mono") << with(CdSpec(10), [](WavSpec &s) { s.channels = 1; }) << false << QString() << QString();
    QTest::newRow("48 kHz") << with(CdSpec(10), [](WavSpec &s) { s.sampleRate = 48000; }) << false << QString()
                            << QString();
    // The length is the data size divided by this rate, so a zero cannot be used.
    QTest::newRow("byte rate 0") << with(CdSpec(10), [](WavSpec &s) { s.byteRate = 0; }) << false << QString()
                                 << QString();
    // 0xFFFFFFFF / 60 is 71,582,788. One more, times 60, is 4,294,967,340 and no longer fits 32
    // bits; the next accepted row uses the limit itself.
    QTest::newRow("byte rate 60-fold beyond 32 bits")
        << with(CdSpec(10), [](WavSpec &s) { s.byteRate = 0xFFFFFFFFu / 60 + 1; }) << false << QString() << QString();
    QTest::newRow("byte rate largest that works") << with(CdSpec(0), [](WavSpec &s) {
        s.byteRate = 0xFFFFFFFFu / 60;
        s.dataSize = 1;
    }) << true << u"0:01"_s << u"1"_s;
    // 12 bytes of RIFF header, 24 of format chunk and 8 of an empty LIST make 44, so the cut falls
    // right before the data chunk. The zeros that probe() appends contain no data tag either.
    QTest::newRow("no data chunk")
        << with(CdSpec(10), [](WavSpec &s) { s.chunksBeforeData = Chunk("LIST", {}); }).left(44) << false << QString()
        << QString();

    QByteArray riffx = wav(CdSpec(10));
    riffx.replace(0, 4, "RIFX");
    QTest::newRow("RIFX") << riffx << false << QString() << QString();
    // Offset 12 is the tag of the first chunk. Tags are compared with their case, so this one is
    // not a format chunk.
    QByteArray lower = wav(CdSpec(10));
    lower.replace(12, 4, "FMT ");
    QTest::newRow("upper-case fmt tag") << lower << false << QString() << QString();
    QByteArray wave = wav(CdSpec(10));
    wave.replace(8, 4, "wave");
    QTest::newRow("lower-case WAVE") << wave << false << QString() << QString();
    // mid(12) drops the second RIFF header, so a complete format and data chunk follow. The file
    // is turned down purely because LIST comes first.
    QByteArray firstNotFmt = "RIFF" + QByteArray(4, '\0') + "WAVE" + Chunk("LIST", QByteArray(4, 'z'))
                             + wav(CdSpec(10)).mid(12);
    QTest::newRow("first chunk not fmt") << firstNotFmt << false << QString() << QString();
    QTest::newRow("not RIFF at all") << QByteArray("just some text that is long enough to be read as a header") << false
                                     << QString() << QString();
}

// Writes the row's header with 64 << 20 = 67,108,864 bytes of zeros behind it, more than the
// largest accepted claim of 42,336,044. Otherwise the size would be limited to what the file holds
// and the expected texts would not fit.
void TestWavProbe::probe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QString, time);
    QFETCH(QString, size);

    WavFolder folder;
    // Zeros after the header: every row's file holds all the data its header claims.
    const QString path = folder.write(u"song.wav"_s, bytes, 64 << 20);
    SongList list;
    const auto row = InsertSongItem(list, std::nullopt, path);
    QCOMPARE(row.has_value(), accepted);
    QCOMPARE(list.count(), accepted ? 1 : 0);
    // Without a row there is no item to look at, and *row below would be invalid.
    if (!accepted)
        return;
    const SongItem &song = list.item(*row);
    QCOMPARE(song.caption, u"song"_s);
    QCOMPARE(song.timeText(), time);
    QCOMPARE(song.path(), path);
    QCOMPARE(song.sizeText(), size);
}

void TestWavProbe::shortOrMissingFiles_data()
{
    QTest::addColumn<int>("length");
    // WavBytes stops where the data begins, so this is 44, the size of a plain header.
    const int full = int(WavBytes(CdSpec(3)).size());
    // The cuts fall in different parts: nothing at all, after RIFF, after the fmt tag, inside the
    // format fields, one byte before their end, after the data tag, and one byte short of the
    // complete header.
    for (const int length : {0, 4, 16, 28, 35, 40, 43})
        QTest::addRow("%d of %d bytes", length, full) << length;
}

void TestWavProbe::shortOrMissingFiles()
{
    QFETCH(int, length);
    WavFolder folder;
    const QString path = folder.write(u"short.wav"_s, WavBytes(CdSpec(3)).left(length));
    SongList list;
    QVERIFY(!InsertSongItem(list, std::nullopt, path));
    QVERIFY(!InsertSongItem(list, std::nullopt, folder.path() + u"/missing.wav"_s));
    QVERIFY(!InsertSongItem(list, std::nullopt, folder.path())); // a folder
    // An empty path is a rejection like the others, not an error of its own.
    QVERIFY(!InsertSongItem(list, std::nullopt, QString()));
    QCOMPARE(list.count(), 0);
}

void TestWavProbe::dataChunkBeyondHeader()
{
    // A large LIST chunk pushes the data chunk past the 256 bytes read first.
    WavSpec spec = CdSpec(125);
    // The LIST chunk takes 1008 bytes and the junk chunk 342 with its pad byte. The data chunk
    // then starts at 36 + 1350 = 1386 and its data at 1394, so a forgotten pad would show here
    // too.
    spec.chunksBeforeData = Chunk("LIST", QByteArray(1000, 'x')) + Chunk("junk", QByteArray(333, 'j'));
    WavFolder folder;
    const QString path = folder.writeWav(u"tagged.wav"_s, spec);
    const auto header = ReadWavHeader(path);
    // Two things can be absent: the header as a whole and, in a readable header, the data chunk.
    QVERIFY(header && header->data);
    QCOMPARE(header->data->size, spec.dataSize);
    // The offset is that of the first data byte, behind the chunk's own 8-byte header, which is
    // where WavBytes ends.
    QCOMPARE(header->data->offset, qint64(WavBytes(spec).size()));
    QCOMPARE(SongSeconds(*header), 125u);
}

// Beyond the first 256 bytes the reader reads chunk headers one by one, at most 64 of them.
void TestWavProbe::chunksLookedAtBeyondHeader_data()
{
    QTest::addColumn<int>("beyond");
    QTest::addColumn<bool>("found");
    QTest::newRow("data the 64th") << 64 << true;
    QTest::newRow("data the 65th") << 65 << false;
}

void TestWavProbe::chunksLookedAtBeyondHeader()
{
    QFETCH(int, beyond);
    QFETCH(bool, found);
    WavSpec spec = CdSpec(3);
    spec.chunksBeforeData = Chunk("LIST", QByteArray(300, 'x')); // ends past byte 256
    // Starts at 1 because the data chunk is itself one of those counted: for 64, there are 63 junk
    // chunks and then the data.
    for (int i = 1; i < beyond; ++i)
        spec.chunksBeforeData += Chunk("junk", {});
    WavFolder folder;
    const auto header = ReadWavHeader(folder.writeWav(u"chunks.wav"_s, spec));
    // Running into the limit does not make the header unreadable; it just leaves the data chunk
    // unset.
    QVERIFY(header);
    QCOMPARE(header->data.has_value(), found);
}

void TestWavProbe::songName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"/music/01 Intro.wav"_s << u"01 Intro"_s;
    // The cut is at the last dot, so an earlier one remains part of the name.
    QTest::newRow("two dots") << u"/music/take.2.wav"_s << u"take.2"_s;
    QTest::newRow("only extension") << u"/music/.wav"_s << QString();
    QTest::newRow("no dot") << u"/music/song"_s << u"song"_s;
    QTest::newRow("other extension") << u"/music/song.dat"_s << u"song"_s;
    // A dot before the last slash must not count, or the name would be lost along with the
    // folder's ending.
    QTest::newRow("dot in folder only") << u"/music.d/song"_s << u"song"_s;
    QTest::newRow("no folder") << u"曲.wav"_s << u"曲"_s;
}

void TestWavProbe::songName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(SongName(path), name);
}

// Without a position a song goes to the end; with one it goes in front of the song now at that
// row. In both cases the row it got is returned.
void TestWavProbe::insertPosition()
{
    WavFolder folder;
    const QString a = folder.writeWav(u"a.wav"_s, CdSpec(1));
    // The content decides, not the ending: a .dat file with a good header is a song.
    const QString b = folder.writeWav(u"b.dat"_s, CdSpec(2));
    const QString c = folder.writeWav(u"c.wav"_s, CdSpec(3));
    SongList list;
    QCOMPARE(InsertSongItem(list, std::nullopt, a), 0);
    QCOMPARE(InsertSongItem(list, std::nullopt, b), 1);
    QCOMPARE(InsertSongItem(list, 0, c), 0);
    // The list is c, a, b at this point. The new a takes row 2 and moves b to row 3; a path
    // already listed is accepted again.
    QCOMPARE(InsertSongItem(list, 2, a), 2);
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << list.item(row).caption;
    QCOMPARE(names, (QStringList{u"c"_s, u"a"_s, u"a"_s, u"b"_s}));
}

// Nothing but a regular file is read: a FIFO would hold the program for good, a device
// could answer anything. Each is rejected at once, like a file that cannot be opened.
void TestWavProbe::onlyRegularFilesPass()
{
    WavFolder folder;
    const FifoTrap fifo(folder.path() + u"/fifo.wav"_s);
    // A link has to be judged by its target, which here is the FIFO.
    QVERIFY(QFile::link(fifo.path(), folder.path() + u"/link to fifo.wav"_s));
    const BoundSocket socket(folder.path() + u"/socket.wav"_s);

    SongList list;
    QElapsedTimer clock;
    clock.start();
    // /dev/zero can be opened and read without end, so a failing open or read is not enough to
    // reject it.
    const QStringList paths{fifo.path(), folder.path() + u"/link to fifo.wav"_s, socket.path(), u"/dev/zero"_s,
                            folder.path()};
    for (const QString &path : paths) {
        // Both ways in are tried, since ReadWavHeader can also be called without a list.
        QVERIFY2(!InsertSongItem(list, std::nullopt, path), qPrintable(path));
        QVERIFY2(!ReadWavHeader(path), qPrintable(path));
    }
    QVERIFY2(!fifo.readerWasStuck(), "the probe waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(list.count(), 0);
}

// The system would read the name only up to the NUL and open the song before it.
void TestWavProbe::nameCutByNulNamesNoFile()
{
    WavFolder folder;
    const QString song = folder.writeWav(u"s01.wav"_s, CdSpec(5));
    const QString cut = song + QChar(u'\0') + u".txt"_s;
    SongList list;
    // Shows that the file itself is good, so that the rejections below can come from the NUL
    // alone.
    QVERIFY(InsertSongItem(list, std::nullopt, song));
    QVERIFY(!InsertSongItem(list, std::nullopt, cut));
    QVERIFY(!ReadWavHeader(cut));
    QCOMPARE(list.count(), 1);
}

void TestWavProbe::namesInAnyBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("caption");
    const QString mark = QString(QChar::ReplacementCharacter);
    // Each of the two bytes is invalid in UTF-8 by itself, hence two marks.
    QTest::newRow("Shift-JIS") << QByteArray("\x8B\xC8.wav") << mark + mark; // 曲
    QTest::newRow("byte 0xFF") << QByteArray("take\xFF.wav") << u"take"_s + mark;
    // 0xC9 would start a two-byte character, but t cannot continue it. The byte alone is replaced
    // and the t survives.
    QTest::newRow("Latin-1") << QByteArray("\xC9tude.wav") << mark + u"tude"_s;
}

// A name that is not UTF-8 is no reason to skip a song: its path keeps the bytes, its
// caption shows replacement marks.
void TestWavProbe::namesInAnyBytes()
{
    QFETCH(QByteArray, name);
    WavFolder folder;
    const QString path = folder.writeWav(DecodePath(name), CdSpec(61));
    SongList list;
    QCOMPARE(InsertSongItem(list, std::nullopt, path), 0);
    // Going back to bytes must give exactly the name on disk, or the song could not be opened
    // later.
    QCOMPARE(EncodePath(list.item(0).path()), QFile::encodeName(folder.path()) + '/' + name);
    QTEST(list.item(0).caption, "caption");
    QCOMPARE(list.item(0).timeText(), u"1:01"_s);
    // The view gets the readable form from ShownPath, whereas path() keeps the form that can be
    // encoded again.
    QCOMPARE(list.data(list.index(0, SongList::FileColumn)).toString(),
             folder.path() + u'/' + ShownPath(DecodePath(name)));
}

void TestWavProbe::sizeTextFollowsLocale()
{
    // The texts are made with the default locale at the time of the call, so changing it takes
    // effect at once.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(SongSizeText(42336044), u"42.336.044"_s);
    QCOMPARE(TotalSizeText(1048575), u"1.024,00KB"_s);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(SongSizeText(42336044), u"42,336,044"_s); // grouped even in the C locale
    // The default locale is shared by the whole program, so the one from initTestCase is put back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs the slots with a QCoreApplication, without a GUI. The moc output is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWavProbe)
#include "tst_wavprobe.moc"
