#include "AudioDevice_pulse.h"

#include "AppError.h"
#include "PathCodec.h"
#include "PulseLibrary.h"
#include "SongSamples.h"

using namespace Qt::StringLiterals;

namespace {

const QString LostText = u"音声の出力が止まりました: 出力先かサウンドサーバーがなくなりました"_s;

QString FailureText(OutputStream::Event event)
{
    if (event == OutputStream::Event::CouldNotStart)
        return u"音声を出力できません: 出力先を開けません"_s;
    return LostText;
}

// A song the server cannot take as 32-bit samples at its rate and channel count.
void CheckPlayable(const SongSamples &song, const QString &path)
{
    const pa_sample_spec spec{PA_SAMPLE_S32LE, uint32_t(song.rate()), uint8_t(std::min(song.channels(), 255))};
    if (song.channels() > int(PA_CHANNELS_MAX) || !Pulse().pa_sample_spec_valid(&spec))
        throw AppError(u"%1 は再生できません: 出力先が %2 Hz, %3 チャンネルに対応していません"_s.arg(
            ShownPath(path), QString::number(song.rate()), QString::number(song.channels())));
}

} // namespace

PulseAudioDevice::PulseAudioDevice(QObject *parent)
    : AudioDevice(parent)
    , m_connection([this] { serverLost(); })
    , m_readAhead([this] {
        const PulseConnection::Lock lock(m_connection);
        if (m_output)
            m_output->framesArrived();
    })
{
    // Longer than any wait between songs.
    m_release.setInterval(std::chrono::seconds(5));
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, &PulseAudioDevice::releaseWhenIdle);
}

PulseAudioDevice::~PulseAudioDevice()
{
    // Nobody is left to hear a notice; no thread may reach what goes next.
    disconnect(this, &AudioDevice::notify, nullptr, nullptr);
    m_readAhead.shutDown();
    m_connection.stop();
    m_output.reset();
}

int PulseAudioDevice::underflows() const
{
    const PulseConnection::Lock lock(m_connection);
    return m_underflowsOfOldStreams + (m_output ? m_output->underflows() : 0);
}

qint64 PulseAudioDevice::openSong(const QString &path)
{
    settleStop();
    m_connection.start();
    {
        const PulseConnection::Lock lock(m_connection);
        m_connection.connect();
    }
    std::shared_ptr<const SongSamples> song = SongSamples::open(path);
    CheckPlayable(*song, path);
    m_song = std::move(song);
    return msOfFrames(m_song->frames());
}

void PulseAudioDevice::closeSong()
{
    settleStop();
    m_song.reset();
    m_release.start();
}

void PulseAudioDevice::startOutput(qint64 fromMs, std::chrono::milliseconds pauseBefore)
{
    ++m_run;
    m_release.stop();
    // A stop that came just before is made by this play's start, with no silence between.
    const bool stopPending = std::exchange(m_stopPending, false);
    const bool follow = std::exchange(m_followOn, false) && !stopPending;
    const qint64 first = std::min(framesOfMs(fromMs), m_song->frames());
    m_readAhead.start(m_song, first, m_run);
    if (const std::optional<QString> failure = startRun(first, framesOfMs(pauseBefore.count()), follow))
        outputFailed(*failure);
}

// Why the run could not start, if it could not.
std::optional<QString> PulseAudioDevice::startRun(qint64 first, qint64 leadFrames, bool follow)
{
    const PulseConnection::Lock lock(m_connection);
    pa_context *context = m_connection.ready();
    if (!context)
        return LostText;
    if (m_output && (m_output->isBroken() || !m_output->plays(m_song->rate(), m_song->channels())))
        discardOutput();
    if (!m_output) {
        follow = false;
        m_output = std::make_unique<OutputStream>(context, m_song->rate(), m_song->channels(), m_readAhead,
                                                  [this](quint64 run, OutputStream::Event event) { post(run, event); });
        if (!m_output->connect()) {
            m_output.reset();
            return FailureText(OutputStream::Event::CouldNotStart);
        }
    }
    m_output->startRun(m_run, first, leadFrames, follow);
    return std::nullopt;
}

// The stop is made when the next command is not a play, or once the event loop turns.
void PulseAudioDevice::stopOutput()
{
    ++m_run;
    m_followOn = false;
    m_stopPending = true;
    QMetaObject::invokeMethod(this, &PulseAudioDevice::settleStop, Qt::QueuedConnection);
}

void PulseAudioDevice::settleStop()
{
    if (!std::exchange(m_stopPending, false))
        return;
    m_readAhead.stop();
    const PulseConnection::Lock lock(m_connection);
    if (m_output)
        m_output->silence();
    m_release.start();
}

void PulseAudioDevice::suspendOutput()
{
    settleStop();
    const PulseConnection::Lock lock(m_connection);
    if (m_output)
        m_output->pause();
}

void PulseAudioDevice::resumeOutput()
{
    const PulseConnection::Lock lock(m_connection);
    if (!m_output || m_output->isBroken()) {
        // Lost while paused: said once the play runs again.
        post(m_run, OutputStream::Event::Broke);
        return;
    }
    m_output->resume();
    // Paused as its end came in: its end is told again, now that the play runs.
    if (m_output->runEnded())
        post(m_run, OutputStream::Event::Finished);
}

qint64 PulseAudioDevice::outputPosition() const
{
    const PulseConnection::Lock lock(m_connection);
    return m_output ? msOfFrames(m_output->heardSongFrame()) : 0;
}

// On the library's thread, locked: the run in progress, if any, broke off.
void PulseAudioDevice::serverLost()
{
    if (m_output)
        m_output->lost();
}

// From any thread to this object's, the user interface's. An event queued to this object is
// dropped by Qt when the object is deleted first.
void PulseAudioDevice::post(quint64 run, OutputStream::Event event)
{
    QMetaObject::invokeMethod(
        this, [this, run, event] { runEvent(run, event); }, Qt::QueuedConnection);
}

void PulseAudioDevice::runEvent(quint64 run, OutputStream::Event event)
{
    // About an earlier run, or this one paused just after it ended.
    if (run != m_run || mode() != Mode::Playing)
        return;
    if (event == OutputStream::Event::Finished) {
        m_followOn = true;
        m_release.start();
        outputFinished();
        return;
    }
    outputFailed(FailureText(event)); // where it was heard last, while the stream is still there
    const PulseConnection::Lock lock(m_connection);
    discardOutput();
}

// Called locked.
void PulseAudioDevice::discardOutput()
{
    if (m_output)
        m_underflowsOfOldStreams += m_output->underflows();
    m_output.reset();
}

// A stream that nothing has played on for a while goes back to the server.
void PulseAudioDevice::releaseWhenIdle()
{
    if (mode() == Mode::Playing || mode() == Mode::Paused)
        return;
    m_readAhead.stop();
    const PulseConnection::Lock lock(m_connection);
    discardOutput();
}

qint64 PulseAudioDevice::msOfFrames(qint64 frames) const
{
    return m_song && m_song->rate() ? frames * 1000 / m_song->rate() : 0;
}

qint64 PulseAudioDevice::framesOfMs(qint64 ms) const
{
    return m_song ? ms * m_song->rate() / 1000 : 0;
}
