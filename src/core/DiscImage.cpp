/*
 * Writes a planned disc as one WAV image with a CUE sheet that says where the tracks start in it.
 * The sheet's text is made in the constructor, so its size already counts in totalBytes(). write()
 * makes its checks before it opens an output, then sends header, pauses, song pieces and silence
 * through ImageOutput, which handles cancelling and progress. The header's size, the sheet's
 * indexes and the bytes written are worked out separately from the same tracks, so a change to a
 * track's layout has to be made in all three.
 */
#include "DiscImage.h"

#include "AppError.h"
#include "PathCodec.h"
#include "ProductInfo.h"
#include "SongFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStorageInfo>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 WavHeaderBytes = 44;
// The RIFF size leaves out its own first 8 bytes but counts the other 36 of the header, so the
// data may take 4294967259 bytes.
constexpr qint64 WavMostDataBytes = 0xFFFFFFFFLL - (WavHeaderBytes - 8); // the RIFF size holds the rest
constexpr qsizetype CopyBytes = 1 << 20;
// K3b reads a title of at most 80 characters.
constexpr qsizetype CueLongestTitle = 80;

// Lengths are in samples here; a pause adds 150 × 588 = 88200 of them, two seconds.
qint64 trackSamples(const TocTrack &track)
{
    qint64 samples = track.silence + (track.pause ? PauseFrames * SamplesPerFrame : 0);
    for (const TocPiece &piece : track.pieces)
        samples += piece.length;
    return samples;
}

// Minutes are not carried into hours: 333000 frames give 74:00:00.
QByteArray msf(qint64 frames)
{
    const qint64 seconds = frames / CdFramesPerSecond;
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 60, seconds % 60, frames % CdFramesPerSecond).toLatin1();
}

// A title every reader of the sheet takes as it is: cdrdao and the others read its bytes
// in no one encoding, K3b's line grammar takes no quote in it and no more than 80
// characters, and Brasero takes any line holding FILE or GAP for a statement of those.
std::optional<QByteArray> whyNoCueTitle(const QString &title)
{
    if (title.size() > CueLongestTitle)
        return "longer than " + QByteArray::number(CueLongestTitle) + " characters";
    if (!std::all_of(title.begin(), title.end(), [](QChar c) { return c >= u' ' && c <= u'~' && c != u'"'; }))
        return "not plain ASCII without double quotes";
    // The match is case-sensitive and finds parts of words: "PROFILE" is refused, "Profile" is
    // not.
    for (const char *word : {"FILE", "GAP", "TRACK"}) {
        if (title.contains(QLatin1String(word)))
            return QByteArray("holding the word ") + word;
    }
    return std::nullopt;
}

struct CueTitles
{
    std::vector<QByteArray> titles; // the disc's, then each track's; empty when none
    QByteArray whyNone;
};

// Titles are all or none: the first one that does not qualify empties the list, and its reason
// goes into the sheet as a remark. Entry 0 is the disc's, so song n is at n + 1.
CueTitles cueTitles(const std::vector<TocSong> &songs, const QString &discTitle)
{
    if (const auto why = whyNoCueTitle(discTitle))
        return {{}, "the disc title, the sheet's name, is " + *why};
    CueTitles text;
    text.titles.push_back(discTitle.toLatin1());
    for (size_t track = 0; track < songs.size(); ++track) {
        if (const auto why = whyNoCueTitle(songs[track].name))
            return {{}, "the title of track " + QByteArray::number(qsizetype(track) + 1) + " is " + *why};
        text.titles.push_back(songs[track].name.toLatin1());
    }
    return text;
}

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

// Comparing device and inode also finds the same file behind a link or another spelling of its
// path. A destination that does not exist yet fails the stat and so matches nothing.
bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat first
    { };
    struct stat second
    { };
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// Sends bytes to one output file in blocks of at most CopyBytes for silence and songs. Its methods
// return false for a cancel and throw for an error, so callers must pass the false on.
class ImageOutput
{
public:
    ImageOutput(QSaveFile &file, const std::atomic_bool &cancel, std::atomic<qint64> &written)
        : m_file(file)
        , m_cancel(cancel)
        , m_written(written)
    {
    }

    // False when cancelled.
    bool write(const char *bytes, qint64 size)
    {
        // Looked at before each block, so a cancel waits for one block at most.
        if (m_cancel.load())
            return false;
        if (m_file.write(bytes, size) != size)
            throw AppError(u"ｽﾄﾘｰﾑへの書き込みｴﾗｰ"_s);
        // Counted after the write has succeeded, so progress never runs ahead of the file.
        m_written += size;
        return true;
    }

    bool zeros(qint64 samples)
    {
        static const QByteArray none(CopyBytes, '\0');
        // The last step may take `left` below zero, which ends the loop; a length of 0 writes
        // nothing and succeeds.
        for (qint64 left = samples * CdSampleBytes; left > 0; left -= CopyBytes) {
            if (!write(none.constData(), std::min<qint64>(left, CopyBytes)))
                return false;
        }
        return true;
    }

    bool copy(const TocSong &song, const TocPiece &piece)
    {
        const SongFile file(song.path.constData());
        const auto unreadable = [&song] {
            return AppError(u"ﾌｧｲﾙ %1 を読み込めません"_s.arg(ShownPath(DecodePath(song.path))));
        };
        if (!file.isOpen())
            throw unreadable();
        QByteArray buffer(CopyBytes, Qt::Uninitialized);
        // Bytes are copied unconverted, so the song has to hold 16-bit stereo already: with data
        // at 44, a piece starting at sample 588 is read from byte 2396.
        qint64 at = song.dataOffset + piece.start * CdSampleBytes;
        for (qint64 left = piece.length * CdSampleBytes; left > 0;) {
            const qint64 want = std::min<qint64>(left, CopyBytes);
            if (file.readAt(at, reinterpret_cast<uchar *>(buffer.data()), want) != want)
                throw unreadable(); // cut short since it was planned
            if (!write(buffer.constData(), want))
                return false;
            at += want;
            left -= want;
        }
        return true;
    }

private:
    QSaveFile &m_file;
    const std::atomic_bool &m_cancel;
    std::atomic<qint64> &m_written;
};

} // namespace

QString DiscImagePath(const QString &sheetPath)
{
    const QFileInfo sheet(sheetPath);
    // A sheet named like a WAV file keeps its whole name in the image's.
    const bool wavName = sheet.suffix().compare(u"wav"_s, Qt::CaseInsensitive) == 0;
    // "mix.cue" gives "mix.wav", but "mix.wav" gives "mix.wav.wav"; dropping its suffix would give
    // the image the sheet's own path.
    return sheet.dir().filePath((wavName ? sheet.fileName() : sheet.completeBaseName()) + u".wav"_s);
}

qint64 DiscImageSamples(const std::vector<TocTrack> &tracks)
{
    qint64 samples = 0;
    for (const TocTrack &track : tracks)
        samples += trackSamples(track);
    return samples;
}

// `samples` must fit the 32-bit size fields, which write() checks beforehand. One second, 44100
// samples, gives a data size of 176400 and a RIFF size of 176436.
QByteArray DiscImageHeader(qint64 samples)
{
    const auto dataBytes = quint32(samples * CdSampleBytes);
    QByteArray header(WavHeaderBytes, '\0');
    auto *p = reinterpret_cast<uchar *>(header.data());
    memcpy(p, "RIFF", 4);
    qToLittleEndian(quint32(dataBytes + WavHeaderBytes - 8), p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian(quint32(16), p + 16);
    qToLittleEndian(quint16(1), p + 20); // PCM
    qToLittleEndian(quint16(2), p + 22);
    qToLittleEndian(quint32(44100), p + 24);
    qToLittleEndian(quint32(44100 * CdSampleBytes), p + 28);
    qToLittleEndian(quint16(CdSampleBytes), p + 32);
    qToLittleEndian(quint16(16), p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian(dataBytes, p + 40);
    return header;
}

QByteArray CueSheetText(const DiscPlan &plan, const QByteArray &imageName, const QString &discTitle)
{
    const CueTitles text = cueTitles(plan.songs, discTitle);
    QByteArray out = "REM " + ProductInfo::Title.toLatin1() + '\n';
    if (text.titles.empty())
        out += "REM No CD-TEXT: " + text.whyNone + ".\n";
    else
        out += "TITLE \"" + text.titles.front() + "\"\n";
    out += "FILE \"" + imageName + "\" WAVE\n";
    qint64 at = 0; // frames into the image
    for (size_t i = 0; i < plan.tracks.size(); ++i) {
        const TocTrack &track = plan.tracks[i];
        out += QString::asprintf("  TRACK %02d AUDIO\n", int(i) + 1).toLatin1();
        // The title is looked up by the track's song, not by its place in the list, and shifted by
        // one for the disc's title.
        if (!text.titles.empty())
            out += "    TITLE \"" + text.titles[size_t(track.song) + 1] + "\"\n";
        // INDEX 00 marks the start of the pause and INDEX 01 the music, 150 frames later. A track
        // without a pause has INDEX 01 only.
        if (track.pause) {
            out += "    INDEX 00 " + msf(at) + '\n';
            at += PauseFrames;
        }
        out += "    INDEX 01 " + msf(at) + '\n';
        // The pause is already in `at`, so frames() has to stand for the rest of the track alone,
        // or every later index would be off.
        at += track.frames();
    }
    return out;
}

// The sheet is built from the members because the parameters have been moved from. Members are
// initialised in the order the class declares them, so m_plan, m_sheetPath and m_imagePath must
// stay declared before m_sheet.
DiscImageWriter::DiscImageWriter(DiscPlan plan, QString sheetPath, const QString &discTitle)
    : m_plan(std::move(plan))
    , m_sheetPath(std::move(sheetPath))
    , m_imagePath(DiscImagePath(m_sheetPath))
    , m_sheet(CueSheetText(m_plan, EncodePath(QFileInfo(m_imagePath).fileName()), discTitle))
{
}

qint64 DiscImageWriter::totalBytes() const
{
    return WavHeaderBytes + DiscImageSamples(m_plan.tracks) * CdSampleBytes + m_sheet.size();
}

// Gives the message for the first conflict, or an empty string when there is none. The image's
// name stands between quotes in the sheet, so a quote within it would end it early.
QString DiscImageWriter::nameConflict() const
{
    if (m_imagePath.contains(u'"'))
        return u"CUE ｼｰﾄには \" を含む名前のｲﾒｰｼﾞを書けません: %1"_s.arg(QFileInfo(m_imagePath).fileName());
    const QByteArray image = EncodePath(m_imagePath);
    const QByteArray sheet = EncodePath(m_sheetPath);
    for (size_t i = 0; i < m_plan.songs.size(); ++i) {
        const QByteArray &song = m_plan.songs[i].path;
        // Committing to a song's own path would replace the recording the image was made from.
        if (sameFile(song, image) || sameFile(song, sheet))
            return u"保存先が %1 曲目の %2 のﾌｧｲﾙと同じです。別の名前で保存してください"_s.arg(QString::number(i + 1),
                                                                                               m_plan.songs[i].name);
    }
    return {};
}

// Returns false when cancelled and throws on failure. Either way an uncommitted QSaveFile discards
// what it wrote as it goes out of scope, and a file already at that path stays as it was.
bool DiscImageWriter::write(const std::atomic_bool &cancel, std::atomic<qint64> &written) const
{
    const qint64 dataBytes = DiscImageSamples(m_plan.tracks) * CdSampleBytes;
    if (dataBytes > WavMostDataBytes)
        throw AppError(u"ﾃﾞｨｽｸｲﾒｰｼﾞが WAV ﾌｧｲﾙの上限 4 GB を超えます"_s);
    if (const QString conflict = nameConflict(); !conflict.isEmpty())
        throw AppError(conflict);
    const QString folder = QFileInfo(m_sheetPath).absolutePath();
    const QStorageInfo storage(folder);
    // Both files go into this folder, so their sizes are checked together. When the storage cannot
    // be determined the check is skipped, and a full disk shows up as a write error.
    if (storage.isValid() && storage.bytesAvailable() < totalBytes())
        throw AppError(u"保存先の空き領域が足りません: 必要 %1、空き %2"_s.arg(sizeText(totalBytes()),
                                                                               sizeText(storage.bytesAvailable())));

    // Unbuffered, so a full disk fails the write itself rather than a flush at commit.
    QSaveFile imageFile(m_imagePath);
    QSaveFile sheetFile(m_sheetPath);
    for (QSaveFile *file : {&imageFile, &sheetFile}) {
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw AppError(u"ﾌｧｲﾙ %1 を作成できません"_s.arg(file->fileName()));
    }
    ImageOutput out(imageFile, cancel, written);
    const QByteArray header = DiscImageHeader(dataBytes / CdSampleBytes);
    if (!out.write(header.constData(), header.size()))
        return false;
    for (const TocTrack &track : m_plan.tracks) {
        // Pause, pieces, then silence: the sheet's indexes assume the pause comes first, and the
        // header has already promised the sum of all three.
        if (track.pause && !out.zeros(PauseFrames * SamplesPerFrame))
            return false;
        for (const TocPiece &piece : track.pieces) {
            // Each piece names its own song, so one track can draw on several files.
            if (!out.copy(m_plan.songs[size_t(piece.song)], piece))
                return false;
        }
        if (!out.zeros(track.silence))
            return false;
    }
    // Adds to the same counter as the image, so a count that began at 0 ends at totalBytes().
    ImageOutput sheet(sheetFile, cancel, written);
    if (!sheet.write(m_sheet.constData(), m_sheet.size()))
        return false;
    // Both are whole before either takes its name.
    if (!imageFile.commit() || !sheetFile.commit())
        throw AppError(u"ｽﾄﾘｰﾑへの書き込みｴﾗｰ"_s);
    return true;
}
