#pragma once
// The selection as a disc image that every burner takes: a CUE sheet and one WAV file
// beside it that holds the whole disc from the first track's start, pauses and all. The
// sheet names the image by its bare name, so the pair can move together.

#include "DiscToc.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The image beside the sheet: the sheet's name with ".wav" in place of its suffix.
QString DiscImagePath(const QString &sheetPath);

// The samples of the image: every track's pause, its pieces and the silence after them.
qint64 DiscImageSamples(const std::vector<TocTrack> &tracks);

// The image's WAV header: 16-bit PCM stereo at 44.1 kHz, `samples` long.
QByteArray DiscImageHeader(qint64 samples);

// The sheet: one WAVE file, a track per song starting at a whole frame, its pause (index
// 0) held in the image. CD-TEXT titles when every one is plain ASCII that each reader takes
// as it is; otherwise a remark says why there are none.
QByteArray CueSheetText(const DiscPlan &plan, const QByteArray &imageName, const QString &discTitle);

// Writes the sheet and its image for a plan without refusal. Both go to temporary files in
// the sheet's folder and take their names together at the end, so a cancel, a full disk
// or an error leaves neither behind and an earlier pair as it was. Runs on any thread.
class DiscImageWriter final
{
public:
    DiscImageWriter(DiscPlan plan, QString sheetPath, const QString &discTitle);

    // Every byte of the image and the sheet.
    qint64 totalBytes() const;
    QString imagePath() const { return m_imagePath; }
    // Why the pair cannot go under these names (one of them is a song's file, or the sheet
    // could not name the image); empty when it can. Writing checks it too.
    QString nameConflict() const;

    // Throws AppError with the user's message; false when `cancel` stopped it. `written`
    // counts the bytes as they go.
    bool write(const std::atomic_bool &cancel, std::atomic<qint64> &written) const;

private:
    DiscPlan m_plan;
    QString m_sheetPath;
    QString m_imagePath;
    QByteArray m_sheet;
};
