#pragma once
// A wave-audio device without sound: songs are names with a length, the position moves
// only when the test advances it, and every command is logged.

#include "AudioDevice.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class FakeAudioDevice final : public AudioDevice
{
    Q_OBJECT

public:
    void addSong(const QString &path, qint64 lengthMs) { m_songs.insert(path, lengthMs); }
    void failToOpen(const QString &path) { m_failing.insert(path); }

    // Moves the sound on by `ms` while it plays; at the end the play finishes.
    void advance(qint64 ms);
    // Plays the rest of the song.
    void finish() { advance(length() - position()); }
    // The output breaks off while it plays, as when the sound server goes away.
    void breakOff(const QString &reason) { outputFailed(reason); }
    // From now on every output fails as it starts, for `reason`; an empty reason mends it.
    void failOutput(const QString &reason) { m_outputFailure = reason; }

    QStringList log; // "open <path>", "play from <ms>", "play from <ms> after <ms>", "close", ...
    QString openPath() const { return mode() == Mode::NotReady ? QString() : m_path; }

protected:
    qint64 openSong(const QString &path) override;
    void closeSong() override;
    void startOutput(qint64 fromMs, std::chrono::milliseconds pauseBefore) override;
    void stopOutput() override;
    void suspendOutput() override;
    void resumeOutput() override;
    qint64 outputPosition() const override { return m_heard; }

private:
    QHash<QString, qint64> m_songs;
    QSet<QString> m_failing;
    QString m_outputFailure;
    QString m_path;
    qint64 m_heard = 0;
};
