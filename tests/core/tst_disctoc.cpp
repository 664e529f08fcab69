// The selection as cdrdao's TOC, judged by cdrdao: it accepts the file, sizes it as the
// frames say, lays out the tracks as planned, and would write exactly the songs' samples.
// cdrdao runs from a folder of its own, away from the TOC and the songs.
#include "DiscImage.h"
#include "DiscToc.h"
#include "PathCodec.h"
#include "SongList.h"
#include "TocString.h"
#include "TocStringReader.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Worked out here on their own, not with the program's arithmetic.
constexpr qint64 FrameSamples = 588;
constexpr qint64 Pause = 150;
constexpr qint64 FourSeconds = 4 * 44100;

qint64 framesFor(qint64 samples)
{
    return (samples + FrameSamples - 1) / FrameSamples;
}

enum class Layout {
    Plain,      // fmt then data
    Listed,     // a LIST chunk of odd size between them
    Extensible, // a 40-byte extensible fmt chunk naming 16-bit PCM, and the LIST chunk
    Silent,     // plain, its data zeros that take no room on disk
};

struct SongSpec
{
    QString file; // under the selection's folder; may hold folders and bytes that are not UTF-8
    qint64 samples = FourSeconds;
    Layout layout = Layout::Plain;
};

using SongSpecs = QList<SongSpec>;

// Sample `k` of song `song`, left and right: different in every song and every sample.
quint32 patternSample(int song, qint64 k)
{
    const auto left = quint16(k * 13 + song * 4099 + 1);
    const auto right = quint16(k * 7 + song * 31 + 2);
    return quint32(left) << 16 | right;
}

QByteArray patternData(int song, qint64 samples)
{
    QByteArray data(samples * 4, Qt::Uninitialized);
    auto *p = reinterpret_cast<uchar *>(data.data());
    for (qint64 k = 0; k < samples; ++k, p += 4) {
        const quint32 sample = patternSample(song, k);
        qToLittleEndian(quint16(sample >> 16), p);
        qToLittleEndian(quint16(sample), p + 2);
    }
    return data;
}

QByteArray songHeader(const SongSpec &spec)
{
    WavSpec wav;
    wav.dataSize = quint32(spec.samples * 4);
    if (spec.layout == Layout::Listed || spec.layout == Layout::Extensible)
        wav.chunksBeforeData = Chunk("LIST", "INFOISFT\x05\0\0\0Lavf\0"_ba);
    if (spec.layout == Layout::Extensible)
        wav.subFormat = 1;
    return WavBytes(wav);
}

struct Cdrdao
{
    int exitCode = -1;
    QByteArray out;
    QByteArray errors;
};

// A cdrdao tool run on `toc` from `folder`.
Cdrdao run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Cdrdao result;
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

// What show-toc says of each track: where it starts, whether a pregap comes before it;
// and where the last one ends.
struct ShownLayout
{
    QList<qint64> starts;
    QList<bool> pregaps;
    qint64 end = -1;
};

ShownLayout parseShowToc(const QByteArray &out)
{
    static const QRegularExpression block(u"\\(\\s*(\\d+)\\)"_s);
    ShownLayout shown;
    for (const QByteArray &raw : out.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        const qint64 block_ = block.match(line).captured(1).toLongLong();
        if (line.startsWith(u"TRACK"_s))
            shown.pregaps << false;
        else if (line.startsWith(u"PREGAP"_s) && !shown.pregaps.isEmpty())
            shown.pregaps.last() = true;
        else if (line.startsWith(u"START"_s))
            shown.starts << block_;
        else if (line.startsWith(u"END"_s))
            shown.end = block_;
    }
    return shown;
}

// show-data: one line per sample on the disc, "index: left right", from the first track's
// start. Read by hand: millions of lines, in the sanitizer build too.
std::vector<quint32> parseShowData(const QByteArray &out)
{
    std::vector<quint32> samples;
    samples.reserve(size_t(out.size() / 20));
    const char *p = out.constData();
    const char *const end = p + out.size();
    const auto number = [&p, end](int &value) {
        while (p < end && *p == ' ')
            ++p;
        const auto [next, error] = std::from_chars(p, end, value);
        p = next;
        return error == std::errc();
    };
    while (p < end) {
        const char *colon = static_cast<const char *>(std::memchr(p, ':', size_t(end - p)));
        if (!colon)
            break;
        p = colon + 1;
        int left = 0;
        int right = 0;
        if (!number(left) || !number(right))
            return {};
        samples.push_back(quint32(quint16(left)) << 16 | quint16(right));
    }
    return samples;
}

// The CD-TEXT titles as cdrdao's own toc2cddb reads them: the disc's, then each track's.
QList<QByteArray> parseCddbTitles(const QByteArray &out)
{
    QList<QByteArray> titles;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("DTITLE="))
            titles.prepend(line.mid(line.indexOf(" / ") + 3));
        else if (line.startsWith("TTITLE"))
            titles << line.mid(line.indexOf('=') + 1);
    }
    return titles;
}

class Selection
{
public:
    explicit Selection(const SongSpecs &specs)
        : m_specs(specs)
    {
        for (int song = 0; song < specs.size(); ++song) {
            const SongSpec &spec = specs[song];
            const QByteArray header = songHeader(spec);
            const QString path = spec.layout == Layout::Silent
                                     ? m_folder.write(spec.file, header, spec.samples * 4)
                                     : m_folder.write(spec.file, header + patternData(song, spec.samples));
            m_ok = InsertSongItem(m_list, std::nullopt, path).has_value() && m_ok;
            m_paths << path;
        }
    }
    // The folder goes by names Qt decodes, which cannot remove a name that is not UTF-8.
    ~Selection()
    {
        for (const QString &path : std::as_const(m_paths))
            ::unlink(EncodePath(path).constData());
    }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

    bool allAdded() const { return m_ok; }
    const SongList &list() const { return m_list; }
    QString tocPath() const { return m_folder.path() + u"/toc/Songloft.toc"_s; }
    QString sheetPath() const { return m_folder.path() + u"/image/Songloft.cue"_s; }

    // What the disc holds from the first track's start, sample for sample.
    std::vector<quint32> expectedData(bool pauses) const
    {
        std::vector<quint32> disc;
        for (int song = 0; song < m_specs.size(); ++song) {
            if (pauses && song > 0)
                disc.resize(disc.size() + size_t(Pause * FrameSamples), 0);
            for (qint64 k = 0; k < m_specs[song].samples; ++k)
                disc.push_back(patternSample(song, k));
            if (pauses)
                disc.resize(size_t(framesFor(qint64(disc.size())) * FrameSamples), 0);
        }
        disc.resize(size_t(framesFor(qint64(disc.size())) * FrameSamples), 0);
        return disc;
    }

    // Where each track starts and where the disc ends, in frames.
    ShownLayout expectedLayout(bool pauses) const
    {
        ShownLayout layout;
        qint64 at = 0; // frames with the pauses, or samples without
        for (int song = 0; song < m_specs.size(); ++song) {
            const bool pause = pauses && song > 0;
            layout.pregaps << pause;
            if (pauses) {
                at += pause ? Pause : 0;
                layout.starts << at;
                at += framesFor(m_specs[song].samples);
            } else {
                layout.starts << at / FrameSamples; // the last whole frame before the song
                at += m_specs[song].samples;
            }
        }
        layout.end = pauses ? at : framesFor(at);
        return layout;
    }

private:
    WavFolder m_folder;
    SongSpecs m_specs;
    SongList m_list;
    QStringList m_paths;
    bool m_ok = true;
};

// cdrdao's reading of `file`, run in `folder`: it takes the file without a word, lays out
// the tracks and pauses as planned and, with `checkData`, would write exactly the planned
// samples. `size` is what toc-size says, in frames.
void judgeWithCdrdao(const QString &file, const QString &folder, const Selection &selection, bool pauses,
                     bool checkData, qint64 &size)
{
    const QStringList onFile{file};
    const Cdrdao info = run(u"cdrdao"_s, QStringList{u"toc-info"_s} + onFile, folder);
    QVERIFY2(info.exitCode == 0, info.errors.constData());
    QVERIFY2(!info.errors.contains("ERROR") && !info.errors.contains("WARNING"), info.errors.constData());
    QVERIFY(info.out.contains(QByteArray(QByteArray::number(selection.list().count()) + " tracks")));

    const ShownLayout expected = selection.expectedLayout(pauses);
    const Cdrdao sized = run(u"cdrdao"_s, QStringList{u"toc-size"_s} + onFile, folder);
    QCOMPARE(sized.exitCode, 0);
    size = sized.out.trimmed().toLongLong();
    QCOMPARE(size, expected.end);

    const Cdrdao shown = run(u"cdrdao"_s, QStringList{u"show-toc"_s} + onFile, folder);
    QCOMPARE(shown.exitCode, 0);
    const ShownLayout layout = parseShowToc(shown.out);
    QCOMPARE(layout.starts, expected.starts);
    QCOMPARE(layout.pregaps, expected.pregaps);
    QCOMPARE(layout.end, expected.end);

    if (!checkData)
        return;
    const Cdrdao data = run(u"cdrdao"_s, QStringList{u"show-data"_s} + onFile, folder);
    QCOMPARE(data.exitCode, 0);
    const std::vector<quint32> disc = parseShowData(data.out);
    const std::vector<quint32> planned = selection.expectedData(pauses);
    QCOMPARE(disc.size(), planned.size());
    const auto differ = std::mismatch(disc.begin(), disc.end(), planned.begin());
    QVERIFY2(differ.first == disc.end(), qPrintable(u"sample %1"_s.arg(differ.first - disc.begin())));
}

SongSpecs manySongs(int count)
{
    SongSpecs songs;
    for (int i = 0; i < count; ++i)
        songs << SongSpec{u"many/%1.wav"_s.arg(i, 2, 10, QLatin1Char('0')), FourSeconds + i * 37, Layout::Silent};
    return songs;
}

// Folders of 200 bytes each, so that the whole path is longer than a token of cdrdao's lexer.
QString longPath()
{
    QString path;
    for (int i = 0; i < 11; ++i)
        path += QString(200, QChar(u'a' + i)) + u'/';
    return path + u"song.wav"_s;
}

} // namespace

Q_DECLARE_METATYPE(SongSpecs)

class TestDiscToc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stringsReadBackAsWritten_data();
    void stringsReadBackAsWritten();
    void tracksCutAtWholeFrames_data();
    void tracksCutAtWholeFrames();
    void cdrdaoWritesThePlan_data();
    void cdrdaoWritesThePlan();
    void cdTextLeftOutWhenTitlesOverflowABlock();
    void cdrdaoReadsTheImage_data();
    void cdrdaoReadsTheImage();
    void imageRefusesWhatTheTocRefuses();

private:
    QTemporaryDir m_elsewhere; // cdrdao's working folder
};

void TestDiscToc::stringsReadBackAsWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const auto &[tag, bytes] : TocStringCases())
        QTest::newRow(tag) << bytes;
}

// The writer against a reader made from cdrdao's grammar, and the result plain ASCII.
void TestDiscToc::stringsReadBackAsWritten()
{
    QFETCH(QByteArray, bytes);
    const QByteArray written = TocString(bytes);
    QVERIFY(std::all_of(written.begin(), written.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    const auto read = ReadTocString(written);
    QVERIFY(read);
    QCOMPARE(read->bytes, bytes);
    QCOMPARE(read->end, written.size());
}

void TestDiscToc::tracksCutAtWholeFrames_data()
{
    QTest::addColumn<QList<qint64>>("samples");
    QTest::newRow("one") << QList<qint64>{FourSeconds + 1};
    QTest::newRow("whole frames") << QList<qint64>{FourSeconds, FrameSamples * 400};
    QTest::newRow("rests that add up past a frame")
        << QList<qint64>{FourSeconds + 300, FourSeconds + 300, FourSeconds + 1};
    QTest::newRow("a frame less one, three times")
        << QList<qint64>{FourSeconds + 587, FourSeconds + 587, FourSeconds + 587, FourSeconds};
}

// Without pauses the songs run on: every sample once, in order, each track starting at a
// whole frame no more than a frame before its song. With them, a song is a track.
void TestDiscToc::tracksCutAtWholeFrames()
{
    QFETCH(QList<qint64>, samples);
    const std::vector<qint64> lengths(samples.begin(), samples.end());

    const qint64 total = std::accumulate(lengths.begin(), lengths.end(), qint64(0));
    const std::vector<TocTrack> runOn = PlanTocTracks(lengths, false);
    QCOMPARE(runOn.size(), lengths.size());
    qint64 disc = 0;
    qint64 songStart = 0;
    std::vector<TocPiece> joined;
    for (size_t i = 0; i < runOn.size(); ++i) {
        const TocTrack &track = runOn[i];
        QCOMPARE(track.song, int(i));
        QVERIFY(!track.pause);
        QVERIFY(songStart - disc >= 0 && songStart - disc < FrameSamples);
        for (const TocPiece &piece : track.pieces) {
            if (!joined.empty() && joined.back().song == piece.song)
                joined.back().length += piece.length;
            else
                joined.push_back(piece);
        }
        QCOMPARE(track.silence, i + 1 < runOn.size() ? 0 : framesFor(total) * FrameSamples - total);
        disc += track.frames() * FrameSamples;
        songStart += lengths[i];
    }
    QCOMPARE(joined.size(), lengths.size());
    for (size_t i = 0; i < joined.size(); ++i)
        QCOMPARE(joined[i], (TocPiece{int(i), 0, lengths[i]}));
    QCOMPARE(disc, framesFor(total) * FrameSamples);

    const std::vector<TocTrack> paused = PlanTocTracks(lengths, true);
    for (size_t i = 0; i < paused.size(); ++i) {
        QCOMPARE(paused[i].pause, i > 0);
        QCOMPARE(paused[i].pieces, (std::vector<TocPiece>{{int(i), 0, lengths[i]}}));
        QCOMPARE(paused[i].frames(), framesFor(lengths[i]));
    }
}

void TestDiscToc::cdrdaoWritesThePlan_data()
{
    QTest::addColumn<SongSpecs>("songs");
    QTest::addColumn<bool>("pauses");
    QTest::addColumn<QString>("discTitle");
    QTest::addColumn<bool>("checkData"); // show-data prints a line per sample: short selections only

    const auto both = [](const char *name, const SongSpecs &songs, const QString &title = u"Songloft"_s,
                         bool data = true) {
        QTest::addRow("%s, pauses", name) << songs << true << title << data;
        QTest::addRow("%s, no pauses", name) << songs << false << title << data;
    };
    both("1 song at whole frames", {{u"one.wav"_s, FourSeconds}});
    both("1 song off whole frames", {{u"one.wav"_s, FourSeconds + 1}});
    both("2 songs off whole frames", {{u"a.wav"_s, FourSeconds + 1}, {u"b.wav"_s, FourSeconds + 587}});
    both("2 songs at whole frames", {{u"a.wav"_s, FourSeconds}, {u"b.wav"_s, 2 * FourSeconds}});
    both("rests that add up past a frame",
         {{u"a.wav"_s, FourSeconds + 300}, {u"b.wav"_s, FourSeconds + 300}, {u"c.wav"_s, FourSeconds + 1177}});
    both("names in ISO-8859-1",
         {{u"say \"hi\".wav"_s, FourSeconds + 5},
          {u"back\\slash.wav"_s, FourSeconds + 6},
          {u"café au lait.wav"_s, FourSeconds + 7},
          {u"  two  spaces  .wav"_s, FourSeconds + 8}},
         u"Ça \"va\" \\o/"_s);
    both("names beyond ISO-8859-1",
         {{u"夜の歌.wav"_s, FourSeconds + 9}, {DecodePath("\xFF\x8B\xC8.wav"), FourSeconds + 10}});
    both("a disc title beyond ISO-8859-1", {{u"one.wav"_s, FourSeconds + 11}}, u"夜"_s);
    // Files that cdrdao reads as raw samples by their names, and .wav files whose header it reads.
    both("files of every name", {{u"plain.dat"_s, FourSeconds + 12},
                                 {u"extensible.dat"_s, FourSeconds + 13, Layout::Extensible},
                                 {u"in.wav/no extension"_s, FourSeconds + 14, Layout::Listed},
                                 {u"LOUD.WAV"_s, FourSeconds + 15, Layout::Listed},
                                 {u"tagged.flac"_s, FourSeconds + 16}});
    both("a path longer than a token", {{longPath(), FourSeconds + 17}});
    both("99 songs", manySongs(99), u"Songloft"_s, false);
}

void TestDiscToc::cdrdaoWritesThePlan()
{
    QFETCH(SongSpecs, songs);
    QFETCH(bool, pauses);
    QFETCH(QString, discTitle);
    QFETCH(bool, checkData);
    const Selection selection(songs);
    QVERIFY(selection.allAdded());
    const DiscToc toc = MakeDiscToc(selection.list(), pauses, discTitle);
    QCOMPARE(toc.refusal, QString());
    QVERIFY(QDir().mkpath(QFileInfo(selection.tocPath()).path()));
    {
        QFile file(selection.tocPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(toc.text), toc.text.size());
    }
    const QStringList onToc{selection.tocPath()};
    const QString elsewhere = m_elsewhere.path();
    qint64 size = 0;
    judgeWithCdrdao(selection.tocPath(), elsewhere, selection, pauses, checkData, size);
    if (QTest::currentTestFailed())
        return;
    // The tool tip's length counts the lead-in's pause too, with the gap on or off.
    QCOMPARE(size + Pause, TotalSongs(selection.list()).fit.discFrames(pauses));
    QCOMPARE(toc.fit.discFrames(pauses), TotalSongs(selection.list()).fit.discFrames(pauses));

    QStringList names{discTitle};
    for (int row = 0; row < selection.list().count(); ++row)
        names << selection.list().item(row).caption;
    const bool cdText = std::all_of(names.begin(), names.end(), [](const QString &name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) {
            return (c >= u' ' && c <= u'~') || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
        });
    });
    QList<QByteArray> titles;
    for (const QString &name : names)
        titles << name.toLatin1();
    const Cdrdao cddb = run(u"toc2cddb"_s, onToc, elsewhere);
    QCOMPARE(cddb.exitCode, 0);
    QCOMPARE(parseCddbTitles(cddb.out), cdText ? titles : QList<QByteArray>(songs.size() + 1));
    QCOMPARE(toc.text.contains("\n// No CD-TEXT: "), !cdText);
}

// 99 titles of 40 characters need some 340 packs of the 253 a CD-TEXT block has for them.
void TestDiscToc::cdTextLeftOutWhenTitlesOverflowABlock()
{
    SongSpecs songs;
    for (int i = 0; i < 99; ++i)
        songs << SongSpec{u"long/%1 %2.wav"_s.arg(i, 2, 10, QLatin1Char('0')).arg(QString(37, u'x')), FourSeconds,
                          Layout::Silent};
    const Selection many(songs);
    QVERIFY(many.allAdded());
    QVERIFY(MakeDiscToc(many.list(), true, u"Songloft"_s).text.contains("\n// No CD-TEXT: the titles take "));

    songs.resize(60); // 60 × 41 + 9 bytes: 206 packs
    const Selection fewer(songs);
    QVERIFY(fewer.allAdded());
    QVERIFY(!MakeDiscToc(fewer.list(), true, u"Songloft"_s).text.contains("No CD-TEXT"));
}

void TestDiscToc::cdrdaoReadsTheImage_data()
{
    cdrdaoWritesThePlan_data();
}

// The sheet and its image, read by cdrdao in the sheet's folder: the same tracks, pauses
// and samples as the TOC, the image holding them all.
void TestDiscToc::cdrdaoReadsTheImage()
{
    QFETCH(SongSpecs, songs);
    QFETCH(bool, pauses);
    QFETCH(QString, discTitle);
    QFETCH(bool, checkData);
    const Selection selection(songs);
    QVERIFY(selection.allAdded());
    DiscPlan plan = PlanDisc(selection.list(), pauses, DiscForm::Image);
    QCOMPARE(plan.refusal, QString());
    QCOMPARE(plan.fit.discFrames(pauses), TotalSongs(selection.list()).fit.discFrames(pauses));
    const qint64 planned = plan.fit.discFrames(pauses);
    const QString sheet = selection.sheetPath();
    const QString folder = QFileInfo(sheet).path();
    QVERIFY(QDir().mkpath(folder));
    const DiscImageWriter writer(std::move(plan), sheet, discTitle);
    const std::atomic_bool cancel = false;
    std::atomic<qint64> written = 0;
    QVERIFY(writer.write(cancel, written));
    QCOMPARE(written.load(), writer.totalBytes());
    QCOMPARE(QFileInfo(folder + u"/Songloft.wav"_s).size() + QFileInfo(sheet).size(), writer.totalBytes());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{u"Songloft.cue"_s, u"Songloft.wav"_s}));
    qint64 size = 0;
    judgeWithCdrdao(u"Songloft.cue"_s, folder, selection, pauses, checkData, size);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(size + Pause, planned);

    // The titles, when each is plain ASCII that every reader takes; K3b reads them.
    QFile sheetFile(sheet);
    QVERIFY(sheetFile.open(QIODevice::ReadOnly));
    QList<QByteArray> titles;
    for (const QByteArray &line : sheetFile.readAll().split('\n')) {
        const QByteArray statement = line.trimmed();
        if (statement.startsWith("TITLE \"") && statement.endsWith('"'))
            titles << statement.mid(7, statement.size() - 8);
    }
    QStringList names{discTitle};
    for (int row = 0; row < selection.list().count(); ++row)
        names << selection.list().item(row).caption;
    const bool plain = std::all_of(names.begin(), names.end(), [](const QString &name) {
        return name.size() <= 80 && !name.contains(u"FILE"_s) && !name.contains(u"GAP"_s) && !name.contains(u"TRACK"_s)
               && std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u' ' && c <= u'~' && c != u'"'; });
    });
    QList<QByteArray> expectedTitles;
    if (plain) {
        for (const QString &name : names)
            expectedTitles << name.toLatin1();
    }
    QCOMPARE(titles, expectedTitles);
}

// An image holds the songs' samples, whatever their names; but the disc's limits and a
// song changed since it was listed refuse it as they refuse the TOC.
void TestDiscToc::imageRefusesWhatTheTocRefuses()
{
    const Selection tooMany(manySongs(100));
    QCOMPARE(PlanDisc(tooMany.list(), true, DiscForm::Image).refusal,
             u"曲数が 99 曲を超えているため、ﾃﾞｨｽｸｲﾒｰｼﾞを保存できません (100 曲)"_s);

    const Selection shortSong({{u"a.wav"_s, FourSeconds}, {u"b.wav"_s, 3 * 44100}});
    QCOMPARE(PlanDisc(shortSong.list(), true, DiscForm::Image).refusal,
             u"2 曲目の b はﾃﾞｨｽｸｲﾒｰｼﾞに書き込めません: ﾄﾗｯｸが 4 秒未満になります"_s);
    QCOMPARE(PlanDisc(shortSong.list(), false, DiscForm::Toc).refusal,
             u"2 曲目の b は cdrdao で書き込めません: ﾄﾗｯｸが 4 秒未満になります"_s);

    // Replaced by a longer song after it was listed: the list still says 0:05.
    Selection changed({{u"a.wav"_s, FourSeconds}, {u"b.wav"_s, 5 * 44100}});
    const QString path = changed.list().item(1).path();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    WavSpec longer;
    longer.dataSize = 9 * 176400;
    file.write(WavBytes(longer) + QByteArray(9 * 176400, '\0'));
    file.close();
    const QString refusal = u"2 曲目の b は、一覧に載せた後でﾌｧｲﾙが変わっています: "
                            u"一覧では 0:05 (%1 ﾊﾞｲﾄ)、今は 0:09 (%2 ﾊﾞｲﾄ)。もう一度追加してください"_s.arg(
                                SongSizeText(882000), SongSizeText(1587600));
    for (const DiscForm form : {DiscForm::Toc, DiscForm::Image}) {
        for (const bool pauses : {true, false})
            QCOMPARE(PlanDisc(changed.list(), pauses, form).refusal, refusal);
    }
    QCOMPARE(MakeDiscToc(changed.list(), true, u"x"_s).text, QByteArray());
}

QTEST_GUILESS_MAIN(TestDiscToc)
#include "tst_disctoc.moc"
