/*
 * Adds up songs in CD frames and words the result for the user. Samples and padded frames are
 * summed side by side, since the padding differs with and without pauses: two songs of 589 samples
 * take 4 frames padded separately, but 3 run together.
 */
#include "DiscFit.h"

#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<qint64> CdSamples(quint32 dataSize, quint16 blockAlign)
{
    if (blockAlign == 0)
        return std::nullopt;
    return qint64(dataSize / blockAlign);
}

void DiscFit::add(const QString &name, std::optional<qint64> songSamples)
{
    ++songs;
    if (!songSamples)
        return;
    ++tracks;
    samples += *songSamples;
    const qint64 songFrames = FramesHolding(*songSamples);
    frames += songFrames;
    // The count goes up only for a short song, and its old value of 0 marks the first, whose name
    // is kept.
    if (songFrames < ShortestTrackFrames && shortSongs++ == 0)
        firstShortSong = name;
}

qint64 DiscFit::discFrames(bool pauses) const
{
    if (tracks == 0)
        return 0;
    // Three tracks add 450 frames with pauses and 150 without.
    return songFrames(pauses) + PauseFrames * (pauses ? tracks : 1);
}

QString FrameTimeText(qint64 frames)
{
    // The sign is taken off first so that no field turns negative: -4651 gives "-1:02:01".
    const qint64 magnitude = frames < 0 ? -frames : frames;
    const qint64 seconds = magnitude / CdFramesPerSecond;
    return u"%1%2:%3:%4"_s.arg(frames < 0 ? u"-"_s : QString())
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % CdFramesPerSecond, 2, 10, QLatin1Char('0'));
}

QString DiscFitText(const DiscFit &fit, bool pauses)
{
    const QString withPauses = pauses ? u"2 秒の曲間を入れた長さ: %1"_s : u"曲間なし、先頭の 2 秒を入れた長さ: %1"_s;
    QStringList lines{u"曲の正確な長さ: %1"_s.arg(FrameTimeText(fit.songFrames(pauses))),
                      withPauses.arg(FrameTimeText(fit.discFrames(pauses))),
                      u"74 分のディスクの残り: %1"_s.arg(FrameTimeText(fit.remainingFrames(pauses)))};
    if (fit.shortSongs == 1)
        lines << u"4 秒未満の曲があります: %1"_s.arg(fit.firstShortSong);
    else if (fit.shortSongs > 1)
        lines << u"4 秒未満の曲があります: %1 ほか %2 曲"_s.arg(fit.firstShortSong,
                                                                QString::number(fit.shortSongs - 1));
    if (fit.tooManySongs())
        lines << u"曲数がディスクの上限 99 曲を超えています (%1 曲)"_s.arg(fit.songs);
    return lines.join(u'\n');
}
