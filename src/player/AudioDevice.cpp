/*
 * Keeps the mode, position and notices of one song's playback, leaving the sound itself to the
 * output hooks it calls, such as startOutput() and stopOutput(). A song has to be opened before it
 * can be played, paused or sought. The output reports back through outputFinished() and
 * outputFailed(), and each play's number comes back with the notice that ends it.
 */
#include "AudioDevice.h"

#include "AppError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

AudioDevice::AudioDevice(QObject *parent)
    : QObject(parent)
{
}

void AudioDevice::open(const QString &path)
{
    close();
    m_length = openSong(path);
    m_position = 0;
    m_mode = Mode::Stopped;
}

void AudioDevice::close()
{
    if (m_mode == Mode::NotReady)
        return;
    cutShort();
    closeSong();
    m_mode = Mode::NotReady;
}

quint64 AudioDevice::play(std::chrono::milliseconds pauseBefore)
{
    requireOpen();
    // Ended before the number goes up, because endPlay() sends the notice under m_lastPlay. A play
    // already sounding is not restarted: it carries on under the new number.
    if (m_playOutstanding)
        endPlay(Notice::Superseded);
    const Mode before = m_mode;
    // Playing before the output starts, so an output that fails at once still gives the notice.
    m_mode = Mode::Playing;
    m_playOutstanding = true;
    const quint64 number = ++m_lastPlay;
    if (before == Mode::Paused) {
        resumeOutput();
    } else if (before == Mode::Stopped) {
        // A song that has run to its end starts over from the beginning.
        if (m_position >= m_length)
            m_position = 0;
        startOutput(m_position, pauseBefore);
    }
    return number;
}

void AudioDevice::stop()
{
    requireOpen();
    cutShort();
}

void AudioDevice::pause()
{
    requireOpen();
    if (m_mode == Mode::Playing) {
        // Pausing leaves the play outstanding, so its notice comes only when it later ends.
        m_position = outputPosition();
        suspendOutput();
        m_mode = Mode::Paused;
    } else if (m_mode == Mode::Paused) {
        resumeOutput();
        m_mode = Mode::Playing;
    }
}

void AudioDevice::seek(qint64 ms)
{
    requireOpen();
    cutShort();
    m_position = std::clamp<qint64>(ms, 0, m_length);
}

qint64 AudioDevice::position() const
{
    return m_mode == Mode::Playing || m_mode == Mode::Paused ? outputPosition() : m_position;
}

qint64 AudioDevice::length() const
{
    requireOpen();
    return m_length;
}

void AudioDevice::outputFinished()
{
    // A report that arrives after a stop or during a pause is ignored, as it would otherwise
    // overwrite the position.
    if (m_mode != Mode::Playing)
        return;
    m_position = m_length;
    m_mode = Mode::Stopped;
    endPlay(Notice::Successful);
}

void AudioDevice::outputFailed(const QString &reason)
{
    if (m_mode != Mode::Playing)
        return;
    m_position = outputPosition();
    m_mode = Mode::Stopped;
    m_failure = reason;
    endPlay(Notice::Failed);
}

void AudioDevice::requireOpen() const
{
    if (m_mode == Mode::NotReady)
        throw AppError(u"デバイスが開かれていません"_s);
}

// A play in progress or paused stops where it was heard last and gives its notice.
void AudioDevice::cutShort()
{
    if (m_mode == Mode::Playing || m_mode == Mode::Paused) {
        m_position = outputPosition();
        stopOutput();
    }
    m_mode = Mode::Stopped;
    if (m_playOutstanding)
        endPlay(Notice::Aborted);
}

void AudioDevice::endPlay(Notice notice)
{
    m_playOutstanding = false;
    // Queued, so receivers run after the calling method has finished changing the state. The
    // number is copied now because another play may raise m_lastPlay before delivery.
    QMetaObject::invokeMethod(
        this, [this, notice, play = m_lastPlay] { Q_EMIT notify(notice, play); }, Qt::QueuedConnection);
}
