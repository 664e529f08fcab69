/*
 * Turns the listed songs into the text of a cdrdao TOC file, or into a plan that can also be
 * written in the disc image form. PlanDisc reads each header afresh and gathers the sample counts,
 * cuts them into tracks and refuses the disc at the first obstacle, with the reason in the plan.
 * Only a plan without refusal goes on to TocText, which adds CD-TEXT for all titles or for none.
 * Positions and lengths are counted in stereo samples, while track boundaries fall on whole CD
 * frames, 588 samples each.
 */
#include "DiscToc.h"

#include "DiscFit.h"
#include "Global.h"
#include "PathCodec.h"
#include "SongList.h"
#include "TocString.h"
#include "Unit6.h"

#include <algorithm>
#include <climits>
#include <variant>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype CdTextPackBytes = 12;
// A CD-TEXT block numbers its packs in one byte, and 3 of its 256 give its sizes.
constexpr int CdTextTitlePacks = 253;

// Rounds down to a frame boundary: sample 1000 gives 588, and 1176 stays 1176.
qint64 wholeFramesBefore(qint64 sample)
{
    return sample / SamplesPerFrame * SamplesPerFrame;
}

// The samples missing from the last frame: 1000 samples need 2 frames, 1176 samples, so 176 are
// missing. A length of whole frames needs none.
qint64 silenceToFrameEnd(qint64 samples)
{
    return FramesHolding(samples) * SamplesPerFrame - samples;
}

std::vector<TocTrack> pausedTracks(const std::vector<qint64> &songSamples)
{
    std::vector<TocTrack> tracks;
    for (int song = 0; song < int(songSamples.size()); ++song) {
        const qint64 samples = songSamples[size_t(song)];
        // The first song gets no pause. The silence pads each song by itself, so no track holds
        // samples of another song.
        TocTrack track{song, song > 0, {}, silenceToFrameEnd(samples)};
        // A song without samples keeps its track but gets no piece, so the track has 0 frames and
        // PlanDisc refuses it as too short.
        if (samples > 0)
            track.pieces.push_back({song, 0, samples});
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// The parts of the songs, laid end to end from `starts`, that fall in [from, to).
std::vector<TocPiece> piecesBetween(const std::vector<qint64> &starts, const std::vector<qint64> &songSamples,
                                    qint64 from, qint64 to)
{
    // The range and the starts count from the first song's first sample, but a piece's start
    // counts from its own song's. With two songs of 1000 samples, the range 588 to 2000 gives song
    // 0 from 588 for 412 samples, then song 1 from 0 for 1000.
    std::vector<TocPiece> pieces;
    for (int song = 0; song < int(starts.size()); ++song) {
        const qint64 start = starts[size_t(song)];
        const qint64 first = std::max(from, start);
        const qint64 end = std::min(to, start + songSamples[size_t(song)]);
        // Songs wholly outside the range, and empty ones, come out with an end at or before their
        // first sample and are skipped.
        if (end > first)
            pieces.push_back({song, first - start, end - first});
    }
    return pieces;
}

// Each track ends exactly where the next begins, both rounded by the same function, so no sample
// is lost or played twice. Two songs of 1000 samples give a track of 588 samples and one of 1412,
// whose 352 samples of silence fill its third frame.
std::vector<TocTrack> runOnTracks(const std::vector<qint64> &songSamples)
{
    std::vector<qint64> starts;
    qint64 total = 0;
    for (const qint64 samples : songSamples) {
        starts.push_back(total);
        total += samples;
    }
    std::vector<TocTrack> tracks;
    const int count = int(songSamples.size());
    for (int song = 0; song < count; ++song) {
        const bool last = song + 1 == count;
        const qint64 from = song == 0 ? 0 : wholeFramesBefore(starts[size_t(song)]);
        const qint64 to = last ? total : wholeFramesBefore(starts[size_t(song) + 1]);
        // The start is a whole frame, so padding the last track's own length also brings the
        // disc's end to a whole frame.
        tracks.push_back(
            {song, false, piecesBetween(starts, songSamples, from, to), last ? silenceToFrameEnd(to - from) : 0});
    }
    return tracks;
}

// ISO-8859-1 text, the one character set this cdrdao writes CD-TEXT in; controls are none.
bool isLatin1Text(const QString &text)
{
    // Refusing controls also keeps line breaks and NULs out of the titles. Characters beyond
    // U+FFFF fail too, as both halves of their surrogate pairs lie above 0xFF.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
    });
}

// The packs cdrdao's encoder fills with the titles, each ended by a NUL, in order: a title
// goes on in the last pack while that has room, save that an empty title that would leave
// room in it starts a pack of its own.
int cdTextPacks(const std::vector<QByteArray> &titles)
{
    int packs = 0;
    // Counting starts as if a full pack came before, so the first title opens a pack of its own.
    qsizetype used = CdTextPackBytes;
    for (const QByteArray &title : titles) {
        qsizetype left = title.size() + 1;
        if (used == CdTextPackBytes || (left == 1 && used + left < CdTextPackBytes)) {
            ++packs;
            used = 0;
        }
        // The pack has room whenever this loop is entered. Titles of 5 and 11 characters take 6
        // and 12 bytes with their NULs: the second puts 6 bytes in the first pack and 6 in a new
        // one, 2 packs in all.
        while (true) {
            const qsizetype taken = std::min(left, CdTextPackBytes - used);
            used += taken;
            left -= taken;
            if (left == 0)
                break;
            ++packs;
            used = 0;
        }
    }
    return packs;
}

// Success holds at least the disc's title, even an empty one, so an empty list always means no
// CD-TEXT.
struct CdTextTitles
{
    std::vector<QByteArray> titles; // the disc's, then each track's; empty when none
    QByteArray whyNone;
};

CdTextTitles cdTextTitles(const std::vector<TocSong> &songs, const QString &discTitle)
{
    // The check must come before toLatin1(), which cannot keep characters outside that set.
    if (!isLatin1Text(discTitle))
        return {{}, "the disc title, the TOC file's name, is not ISO-8859-1 text, the one kind this cdrdao writes"};
    CdTextTitles text;
    text.titles.push_back(discTitle.toLatin1());
    for (size_t track = 0; track < songs.size(); ++track) {
        if (!isLatin1Text(songs[track].name))
            return {{},
                    "the title of track " + QByteArray::number(qsizetype(track) + 1)
                        + " is not ISO-8859-1 text, the one kind this cdrdao writes"};
        text.titles.push_back(songs[track].name.toLatin1());
    }
    // The limit holds for the disc's title and the tracks' titles together, so it can only be
    // checked once all are gathered.
    const int packs = cdTextPacks(text.titles);
    if (packs > CdTextTitlePacks)
        return {{},
                "the titles take " + QByteArray::number(packs) + " CD-TEXT packs, more than the "
                    + QByteArray::number(CdTextTitlePacks) + " one block holds"};
    return text;
}

QByteArray cdTextBlock(const QByteArray &title, bool disc)
{
    // Only the disc's block maps language number 0 to English; the tracks' blocks refer to that
    // number.
    QByteArray block = "CD_TEXT {\n";
    if (disc)
        block += "  LANGUAGE_MAP {\n    0 : EN\n  }\n";
    return block + "  LANGUAGE 0 {\n    TITLE " + TocString(title) + "\n  }\n}\n";
}

QByteArray audioFile(const TocSong &song, const TocPiece &piece)
{
    QByteArray line = "AUDIOFILE " + TocString(song.path);
    // cdrdao takes raw samples for big-endian ones; SWAP reads them as WAV stores them.
    if (song.rawDataOffset)
        line += " SWAP #" + QByteArray::number(*song.rawDataOffset);
    // The start counts samples of the song, not bytes of the file: a piece from sample 588 for 412
    // samples ends the line with "588 412", whatever the data offset before it.
    return line + ' ' + QByteArray::number(piece.start) + ' ' + QByteArray::number(piece.length) + '\n';
}

QByteArray trackText(const TocTrack &track, const std::vector<TocSong> &songs, const CdTextTitles &text)
{
    QByteArray out = "\nTRACK AUDIO\n";
    // Entry 0 is the disc's title, so a track's own title stands one place after its song's
    // number.
    if (!text.titles.empty())
        out += cdTextBlock(text.titles[size_t(track.song) + 1], false);
    if (track.pause)
        out += "PREGAP " + FrameTimeText(PauseFrames).toLatin1() + '\n';
    for (const TocPiece &piece : track.pieces)
        out += audioFile(songs[size_t(piece.song)], piece);
    if (track.silence > 0)
        out += "SILENCE " + QByteArray::number(track.silence) + '\n';
    return out;
}

// How cdrdao reads a file, by its name alone: the text after the last dot of the path.
enum class CdrdaoReading { WaveHeader, RawSamples, Decoded };

CdrdaoReading cdrdaoReading(const QByteArray &path)
{
    // A dot in a folder's name counts when the file has none: "/disc.1/song" gives "1/song", which
    // matches no known ending and means raw samples.
    const QByteArray extension = path.mid(path.lastIndexOf('.') + 1);
    if (!path.contains('.'))
        return CdrdaoReading::RawSamples;
    if (extension.compare("wav", Qt::CaseInsensitive) == 0)
        return CdrdaoReading::WaveHeader;
    if (extension.compare("mp3", Qt::CaseInsensitive) == 0 || extension.compare("ogg", Qt::CaseInsensitive) == 0)
        return CdrdaoReading::Decoded;
    return CdrdaoReading::RawSamples;
}

QByteArray absolutePath(const QString &path)
{
    // The join is made on bytes, so a name that is not valid text survives, and neither links nor
    // ".." are resolved.
    const QByteArray bytes = EncodePath(path);
    char folder[PATH_MAX];
    if (bytes.startsWith('/') || !::getcwd(folder, sizeof folder))
        return bytes;
    return QByteArray(folder) + '/' + bytes;
}

// What the song is instead of 16-bit PCM stereo at 44.1 kHz; none when it is that.
std::optional<QString> otherEncoding(const WavHeader &header)
{
    // Channels and rate come first, then the encoding, and the block length last, when 16-bit
    // stereo PCM is already certain. An extensible header passes here if the encoding inside it is
    // PCM; readTocSong decides whether cdrdao can take it.
    if (header.channels != 2 || header.sampleRate != 44100)
        return u"%1 ﾁｬﾝﾈﾙ %2 Hz です"_s.arg(header.channels).arg(header.sampleRate);
    const QString extensible = header.formatTag == WavHeader::FormatExtensible ? u"拡張形式の"_s : QString();
    switch (header.encodingTag()) {
    case WavHeader::FormatPcm:
        if (header.bitsPerSample != 16)
            return u"%1%2 ﾋﾞｯﾄ PCM です"_s.arg(extensible).arg(header.bitsPerSample);
        break;
    case WavHeader::FormatFloat:
        return u"%1%2 ﾋﾞｯﾄ浮動小数点です"_s.arg(extensible).arg(header.bitsPerSample);
    default:
        return u"%1形式 0x%2 です"_s.arg(extensible).arg(header.encodingTag(), 4, 16, QLatin1Char('0'));
    }
    if (header.blockAlign != CdSampleBytes)
        return u"ﾌﾞﾛｯｸ長が %1 です"_s.arg(header.blockAlign);
    return std::nullopt;
}

QString songRefusal(DiscForm form, int track, const QString &name, const QString &reason)
{
    // One arg() call fills all three places at once, so a "%3" inside a song's name is not taken
    // for a place to fill.
    return (form == DiscForm::Toc ? u"%1 曲目の %2 は cdrdao で書き込めません: %3"_s
                                  : u"%1 曲目の %2 はﾃﾞｨｽｸｲﾒｰｼﾞに書き込めません: %3"_s)
        .arg(QString::number(track), name, reason);
}

// The file's length as the list's columns show it, when it is no longer the listed one.
std::optional<QString> changedLength(const SongItem &item, const WavHeader &header)
{
    // Both sides are compared as shown text, so a change too small to show passes. The plan still
    // uses the length read now.
    const auto seconds = SongSeconds(header);
    const QString now = seconds ? TimeText(*seconds) : QString();
    const QString size = SongSizeText(header.dataSize());
    if (now == item.timeText() && size == item.sizeText())
        return std::nullopt;
    return u"%1 (%2 ﾊﾞｲﾄ)"_s.arg(now, size);
}

// The song as cdrdao is to read it, or why it cannot.
std::variant<TocSong, QString> readTocSong(const SongItem &item, int track, DiscForm form)
{
    const auto header = ReadWavHeader(item.path());
    if (!header || !header->data)
        return u"ﾌｧｲﾙ %1 を読み込めません (%2 曲目)"_s.arg(ShownPath(item.path()), QString::number(track));
    if (const auto other = otherEncoding(*header))
        return songRefusal(form, track, item.caption, u"16 ﾋﾞｯﾄ PCM のｽﾃﾚｵ 44.1 kHz ではなく、%1"_s.arg(*other));
    if (const auto now = changedLength(item, *header))
        return u"%1 曲目の %2 は、一覧に載せた後でﾌｧｲﾙが変わっています: 一覧では %3 (%4 ﾊﾞｲﾄ)、今は %5。"
               u"もう一度追加してください"_s.arg(QString::number(track), item.caption, item.timeText(), item.sizeText(),
                                                 *now);
    // The sample count is taken without a check, which relies on otherEncoding having settled the
    // block length above.
    TocSong song{item.caption, absolutePath(item.path()), *CdSamples(header->dataSize(), header->blockAlign),
                 header->data->offset, header->data->offset};
    // An image gets the samples copied from their offset, so how cdrdao would read the file's name
    // does not matter.
    if (form == DiscForm::Image)
        return song;
    switch (cdrdaoReading(song.path)) {
    case CdrdaoReading::Decoded:
        return songRefusal(form, track, item.caption,
                           u"名前が .%1 で終わるﾌｧｲﾙを、cdrdao は WAV ではなく圧縮された音声として読みます"_s.arg(
                               QString::fromLatin1(song.path.mid(song.path.lastIndexOf('.') + 1))));
    case CdrdaoReading::WaveHeader:
        if (header->formatTag != WavHeader::FormatPcm)
            return songRefusal(form, track, item.caption,
                               u"名前が .wav のﾌｧｲﾙは cdrdao がﾍｯﾀﾞｰを読みますが、拡張形式のﾍｯﾀﾞｰは読めません"_s);
        // Without an offset audioFile writes neither SWAP nor a byte position, and leaves both to
        // cdrdao's reading of the header.
        song.rawDataOffset.reset();
        break;
    case CdrdaoReading::RawSamples:
        break;
    }
    return song;
}

} // namespace

qint64 TocTrack::frames() const
{
    // The division is exact for planned tracks, because the planners cut or pad each one to whole
    // frames.
    qint64 samples = silence;
    for (const TocPiece &piece : pieces)
        samples += piece.length;
    return samples / SamplesPerFrame;
}

std::vector<TocTrack> PlanTocTracks(const std::vector<qint64> &songSamples, bool pauses)
{
    return pauses ? pausedTracks(songSamples) : runOnTracks(songSamples);
}

QByteArray TocText(const std::vector<TocSong> &songs, const std::vector<TocTrack> &tracks, const QString &discTitle)
{
    const CdTextTitles text = cdTextTitles(songs, discTitle);
    QByteArray out = "CD_DA\n";
    if (text.titles.empty())
        out += "// No CD-TEXT: " + text.whyNone + ".\n";
    else
        out += '\n' + cdTextBlock(text.titles.front(), true);
    for (const TocTrack &track : tracks)
        out += trackText(track, songs, text);
    return out;
}

DiscPlan PlanDisc(const SongList &list, bool pauses, DiscForm form)
{
    DiscPlan plan;
    // Checked before any file is opened, so a list that is too long costs no reading.
    if (list.count() > MostTracks) {
        plan.refusal = (form == DiscForm::Toc ? u"曲数が %1 曲を超えているため、TOC を保存できません (%2 曲)"_s
                                              : u"曲数が %1 曲を超えているため、ﾃﾞｨｽｸｲﾒｰｼﾞを保存できません (%2 曲)"_s)
                           .arg(MostTracks)
                           .arg(list.count());
        return plan;
    }
    std::vector<qint64> samples;
    for (int row = 0; row < list.count(); ++row) {
        auto read = readTocSong(list.item(row), row + 1, form);
        if (const QString *refusal = std::get_if<QString>(&read)) {
            // The songs and the fit gathered so far stay in the plan, but the tracks are still
            // empty; callers must look at the refusal first.
            plan.refusal = *refusal;
            return plan;
        }
        plan.songs.push_back(std::get<TocSong>(std::move(read)));
        samples.push_back(plan.songs.back().samples);
        plan.fit.add(plan.songs.back().name, samples.back());
    }
    plan.tracks = PlanTocTracks(samples, pauses);
    // Only the planned tracks tell the length: a first song of 176399 samples is padded to 300
    // frames, 4 seconds, with pauses, but run on into the next song its track ends at 299 and is
    // refused.
    for (const TocTrack &track : plan.tracks) {
        if (track.frames() < ShortestTrackFrames) {
            plan.refusal = songRefusal(form, track.song + 1, plan.songs[size_t(track.song)].name,
                                       u"ﾄﾗｯｸが 4 秒未満になります"_s);
            return plan;
        }
    }
    return plan;
}

DiscToc MakeDiscToc(const SongList &list, bool pauses, const QString &discTitle)
{
    const DiscPlan plan = PlanDisc(list, pauses, DiscForm::Toc);
    // The fit is handed back even with a refusal, and then covers only the songs read before it.
    if (!plan.refusal.isEmpty())
        return {{}, plan.refusal, plan.fit};
    return {TocText(plan.songs, plan.tracks, discTitle), {}, plan.fit};
}
