#include "DeferredAudioDevice.h"

DeferredAudioDevice::DeferredAudioDevice(Factory makeOutput, QObject *parent)
    : AudioDevice(parent)
    , m_makeOutput(std::move(makeOutput))
{
}

DeferredAudioDevice::~DeferredAudioDevice() = default;

AudioDevice &DeferredAudioDevice::output()
{
    if (!m_output) {
        m_output = m_makeOutput();
        connect(m_output.get(), &AudioDevice::notify, this, &DeferredAudioDevice::outputNotice);
    }
    return *m_output;
}

qint64 DeferredAudioDevice::openSong(const QString &path)
{
    AudioDevice &device = output();
    device.open(path);
    return device.length();
}

void DeferredAudioDevice::closeSong()
{
    cutOutput();
    m_output->close();
}

void DeferredAudioDevice::startOutput(qint64 fromMs)
{
    m_output->seek(fromMs);
    m_output->play();
    m_outputPlaying = true;
}

void DeferredAudioDevice::stopOutput()
{
    cutOutput();
    m_output->stop();
}

void DeferredAudioDevice::suspendOutput()
{
    m_output->pause();
}

// The output is paused: its pause resumes it.
void DeferredAudioDevice::resumeOutput()
{
    m_output->pause();
}

qint64 DeferredAudioDevice::outputPosition() const
{
    return m_output->position();
}

// Every play of the output gives exactly one notice, possibly after this device has cut
// the play short: that notice is the cut one's and is dropped.
void DeferredAudioDevice::cutOutput()
{
    if (m_outputPlaying)
        ++m_noticesToIgnore;
    m_outputPlaying = false;
}

void DeferredAudioDevice::outputNotice(AudioDevice::Notice notice)
{
    if (m_noticesToIgnore > 0) {
        --m_noticesToIgnore;
        return;
    }
    m_outputPlaying = false;
    if (notice == Notice::Successful)
        outputFinished();
    else
        outputFailed(m_output->failure());
}
