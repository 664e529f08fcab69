#pragma once
// A device whose sound output is another device, made on the first open: the program
// starts without loading its sound back end, and loads it when the player first plays.

#include "AudioDevice.h"

#include <functional>
#include <memory>

class DeferredAudioDevice final : public AudioDevice
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<AudioDevice>()>;

    explicit DeferredAudioDevice(Factory makeOutput, QObject *parent = nullptr);
    ~DeferredAudioDevice() override;

protected:
    qint64 openSong(const QString &path) override;
    void closeSong() override;
    void startOutput(qint64 fromMs) override;
    void stopOutput() override;
    void suspendOutput() override;
    void resumeOutput() override;
    qint64 outputPosition() const override;

private:
    AudioDevice &output();
    void cutOutput();
    void outputNotice(AudioDevice::Notice notice);

    Factory m_makeOutput;
    std::unique_ptr<AudioDevice> m_output;
    bool m_outputPlaying = false; // a play of the output whose notice has not come
    int m_noticesToIgnore = 0;    // of plays this device cut short itself
};
