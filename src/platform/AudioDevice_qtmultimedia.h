#pragma once
// The wave-audio device on Qt Multimedia: a song's data chunk fed to a QAudioSink.

#include "AudioDevice.h"
#include "SoundServerReconnect.h"
#include "WavFormat.h"

#include <QAudio>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QAudioDevice;
class QAudioSink;
class QFile;
class WavStream;

class QtAudioDevice final : public AudioDevice
{
    Q_OBJECT

public:
    explicit QtAudioDevice(QObject *parent = nullptr);
    ~QtAudioDevice() override;

protected:
    qint64 openSong(const QString &path) override;
    void closeSong() override;
    void startOutput(qint64 fromMs) override;
    void stopOutput() override;
    void suspendOutput() override;
    void resumeOutput() override;
    qint64 outputPosition() const override;

private:
    QAudioDevice outputDevice();
    void makeSink(const QAudioDevice &output);
    void discardSink();
    void startSink();
    void sinkStateChanged(QAudio::State state);
    void watchDrain();
    void checkDrained();
    qint64 bufferedFrames() const;
    qint64 msOfFrames(qint64 frames) const;
    qint64 framesOfMs(qint64 ms) const;

    // Declared in the order they depend on each other: the sink reads the stream,
    // the stream reads the file.
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<WavStream> m_stream;
    std::unique_ptr<QAudioSink> m_sink;
    WavFormat m_format;
    qint64 m_dataOffset = 0;
    qint64 m_frames = 0;
    mutable qint64 m_heardFrames = 0; // of the current play; never goes back
    QTimer m_drainTimer;
    QElapsedTimer m_drainClock;
    SoundServerReconnect m_reconnect;
    bool m_serverAnswered = false; // once, since the engines keep the server they found
};
