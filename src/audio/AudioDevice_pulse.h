#pragma once
// The wave-audio device on the PulseAudio client library, which both PulseAudio and
// PipeWire's pulse server speak: one connection, one stream per play.

#include "AudioDevice.h"
#include "PulseConnection.h"
#include "PulsePlayback.h"

#include <QTimer>

#include <memory>
#include <optional>

class SongFile;

class PulseAudioDevice final : public AudioDevice
{
    Q_OBJECT

public:
    explicit PulseAudioDevice(QObject *parent = nullptr);
    ~PulseAudioDevice() override;

protected:
    qint64 openSong(const QString &path) override;
    void closeSong() override;
    void startOutput(qint64 fromMs) override;
    void stopOutput() override;
    void suspendOutput() override;
    void resumeOutput() override;
    qint64 outputPosition() const override;

private:
    std::optional<QString> makePlay(quint64 number);
    void serverLost();
    void post(quint64 play, PulsePlayback::Event event);
    void playEvent(quint64 play, PulsePlayback::Event event);
    void discardPlay();
    void holdFinishedPlay();
    void releaseHeldPlay();
    qint64 msOfFrames(qint64 frames) const;

    // Declared in the order they depend on each other: a play reads the song's file and
    // lives on the connection.
    PulseConnection m_connection;
    std::unique_ptr<SongFile> m_file;
    SongData m_song;
    std::unique_ptr<PulsePlayback> m_play;
    // The stream of a song that ended by itself stays on the server, silent, until the next
    // play has started. Without a stream the server falls back to its default latency and
    // fills that much of its buffer with silence, which a new stream then waits behind: the
    // gap between songs would grow with that default.
    std::unique_ptr<PulsePlayback> m_heldPlay;
    QTimer m_heldPlayRelease;
    // Which play is current; a notice from the library's thread names the play it is about,
    // and one about an earlier play is dropped. Read and written on the user-interface thread.
    quint64 m_playNumber = 0;
    qint64 m_startFrame = 0;
    mutable qint64 m_heardFrames = 0; // of the current play; never goes back
};
