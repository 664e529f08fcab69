#pragma once
// The wave-audio device on the PulseAudio client library, which both PulseAudio and
// PipeWire's pulse server speak: one connection, and one stream kept from song to song, so
// that the songs join on it as they will on the disc.

#include "AudioDevice.h"
#include "OutputStream.h"
#include "PulseConnection.h"
#include "ReadAhead.h"

#include <QTimer>

#include <memory>

class SongSamples;

class PulseAudioDevice final : public AudioDevice
{
    Q_OBJECT

public:
    explicit PulseAudioDevice(QObject *parent = nullptr);
    ~PulseAudioDevice() override;

    // How often the server found the stream empty while it was in use.
    int underflows() const;

protected:
    qint64 openSong(const QString &path) override;
    void closeSong() override;
    void startOutput(qint64 fromMs, std::chrono::milliseconds pauseBefore) override;
    void stopOutput() override;
    void suspendOutput() override;
    void resumeOutput() override;
    qint64 outputPosition() const override;

private:
    std::optional<QString> startRun(qint64 first, qint64 leadFrames, bool follow);
    void settleStop();
    void serverLost();
    void post(quint64 run, OutputStream::Event event);
    void runEvent(quint64 run, OutputStream::Event event);
    void discardOutput();
    void releaseWhenIdle();
    qint64 msOfFrames(qint64 frames) const;
    qint64 framesOfMs(qint64 ms) const;

    // Declared in the order they depend on each other, and stopped the other way round
    // before any goes: the read-ahead's thread feeds the stream, which lives on the
    // connection, whose thread runs the stream's callbacks.
    PulseConnection m_connection;
    std::unique_ptr<OutputStream> m_output;
    ReadAhead m_readAhead;
    // The open song; the read-ahead shares it while it reads its frames.
    std::shared_ptr<const SongSamples> m_song;
    // A stream nobody plays on for a while is given back to the server.
    QTimer m_release;
    // Which run of the stream is current; an event from another thread names the run it is
    // about, and one about an earlier run is dropped. Used on the user-interface thread.
    quint64 m_run = 0;
    bool m_stopPending = false; // a stop not yet made: a play that follows at once replaces it
    bool m_followOn = false;    // the last run ended by itself: the next joins it
    int m_underflowsOfOldStreams = 0;
};
