#include "AudioDevice_pulse.h"

#include "AppError.h"
#include "Global.h"
#include "PathCodec.h"
#include "SongFile.h"
#include "WavFormat.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString LostText = u"音声の出力が止まりました: 出力先かサウンドサーバーがなくなりました"_s;

QString FailureText(PulsePlayback::Event event)
{
    if (event == PulsePlayback::Event::CouldNotStart)
        return u"音声を出力できません: 出力先を開けません"_s;
    return LostText;
}

pa_sample_spec SampleSpec(const WavFormat &format)
{
    pa_sample_spec spec{};
    switch (format.encoding) {
    case WavFormat::Encoding::UInt8:
        spec.format = PA_SAMPLE_U8;
        break;
    case WavFormat::Encoding::Int16:
        spec.format = PA_SAMPLE_S16LE;
        break;
    case WavFormat::Encoding::Int24:
        spec.format = PA_SAMPLE_S24LE;
        break;
    case WavFormat::Encoding::Int32:
        spec.format = PA_SAMPLE_S32LE;
        break;
    case WavFormat::Encoding::Float32:
        spec.format = PA_SAMPLE_FLOAT32LE;
        break;
    }
    spec.rate = uint32_t(format.sampleRate);
    spec.channels = uint8_t(std::min(format.channels, 255));
    return spec;
}

pa_sample_spec PlayableSpec(const WavHeader &header, const QString &shownPath)
{
    const WavFormatCheck check = CheckWavFormat(header);
    if (!check.format)
        throw AppError(u"%1 は再生できません: %2"_s.arg(shownPath, check.problem));
    const pa_sample_spec spec = SampleSpec(*check.format);
    if (check.format->channels > int(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&spec))
        throw AppError(u"%1 は再生できません: 出力先が %2 Hz, %3 チャンネルに対応していません"_s.arg(
            shownPath, QString::number(check.format->sampleRate), QString::number(check.format->channels)));
    return spec;
}

} // namespace

PulseAudioDevice::PulseAudioDevice(QObject *parent)
    : AudioDevice(parent)
    , m_connection([this] { serverLost(); })
{
    // Longer than any wait between songs; it only frees the server when no song follows.
    m_heldPlayRelease.setInterval(std::chrono::seconds(5));
    m_heldPlayRelease.setSingleShot(true);
    connect(&m_heldPlayRelease, &QTimer::timeout, this, &PulseAudioDevice::releaseHeldPlay);
}

PulseAudioDevice::~PulseAudioDevice()
{
    // Nobody is left to hear a notice.
    disconnect(this, &AudioDevice::notify, nullptr, nullptr);
    close();
    releaseHeldPlay();
}

qint64 PulseAudioDevice::openSong(const QString &path)
{
    m_connection.start();
    {
        const PulseConnection::Lock lock(m_connection);
        m_connection.connect();
    }
    const QString shownPath = ShownPath(path);
    auto file = std::make_unique<SongFile>(path);
    if (!file->isOpen())
        throw AppError(u"%1 を開けません: %2"_s.arg(shownPath, file->errorString()));
    const std::optional<WavHeader> header = ReadWavHeader(*file);
    if (!header)
        throw AppError(u"%1 は再生できません: WAV ファイルではありません"_s.arg(shownPath));
    const pa_sample_spec spec = PlayableSpec(*header, shownPath);

    // A data chunk that claims more than the file holds ends with the file.
    const qint64 frameBytes = qint64(pa_frame_size(&spec));
    m_song = SongData{file.get(), spec, header->data->offset, qint64(header->dataSize()) / frameBytes};
    m_file = std::move(file);
    return msOfFrames(m_song.frames);
}

void PulseAudioDevice::closeSong()
{
    discardPlay();
    m_file.reset();
    m_song = {};
}

void PulseAudioDevice::startOutput(qint64 fromMs)
{
    const quint64 number = ++m_playNumber;
    m_startFrame = std::min(fromMs * m_song.spec.rate / 1000, m_song.frames);
    m_heardFrames = 0;
    if (const std::optional<QString> failure = makePlay(number))
        outputFailed(*failure);
}

// Why the play could not be made, if it could not.
std::optional<QString> PulseAudioDevice::makePlay(quint64 number)
{
    const PulseConnection::Lock lock(m_connection);
    pa_context *context = m_connection.ready();
    if (!context)
        return LostText;
    m_play = std::make_unique<PulsePlayback>(context, m_song, m_startFrame,
                                             [this, number](PulsePlayback::Event event) { post(number, event); });
    if (m_play->start()) {
        // The server takes the new stream before it drops the held one: commands are
        // handled in the order they were sent.
        m_heldPlay.reset();
        return std::nullopt;
    }
    m_play.reset();
    return FailureText(PulsePlayback::Event::CouldNotStart);
}

void PulseAudioDevice::stopOutput()
{
    ++m_playNumber;
    discardPlay();
}

void PulseAudioDevice::suspendOutput()
{
    const PulseConnection::Lock lock(m_connection);
    if (m_play)
        m_play->pause();
}

void PulseAudioDevice::resumeOutput()
{
    const PulseConnection::Lock lock(m_connection);
    if (!m_play || m_play->isBroken()) {
        // Lost while paused: said once the play runs again.
        post(m_playNumber, PulsePlayback::Event::Broke);
        return;
    }
    m_play->resume();
}

qint64 PulseAudioDevice::outputPosition() const
{
    const PulseConnection::Lock lock(m_connection);
    if (m_play)
        m_heardFrames = std::max(m_heardFrames, m_play->heardFrames());
    return msOfFrames(m_startFrame + m_heardFrames);
}

// On the library's thread, locked: the play in progress, if any, broke off.
void PulseAudioDevice::serverLost()
{
    if (m_play)
        m_play->lost();
    m_heldPlay.reset();
}

// From the library's thread to this object's (the user interface's). A notice queued to
// this object is dropped by Qt when the object is deleted first.
void PulseAudioDevice::post(quint64 play, PulsePlayback::Event event)
{
    QMetaObject::invokeMethod(
        this, [this, play, event] { playEvent(play, event); }, Qt::QueuedConnection);
}

void PulseAudioDevice::playEvent(quint64 play, PulsePlayback::Event event)
{
    // About an earlier play, or this one paused just after it ended (its resume drains again).
    if (play != m_playNumber || mode() != Mode::Playing)
        return;
    if (event == PulsePlayback::Event::Finished) {
        std::optional<Clock::time_point> lastHeard;
        {
            const PulseConnection::Lock lock(m_connection);
            if (m_play)
                lastHeard = m_play->endHeardAt();
        }
        holdFinishedPlay();
        outputFinished(lastHeard);
        return;
    }
    outputPosition(); // the last heard, kept before the play goes
    discardPlay();
    outputFailed(FailureText(event));
}

void PulseAudioDevice::discardPlay()
{
    const PulseConnection::Lock lock(m_connection);
    m_play.reset();
}

void PulseAudioDevice::holdFinishedPlay()
{
    const PulseConnection::Lock lock(m_connection);
    if (!m_play || !m_play->silentWhenEmpty()) {
        m_play.reset();
        return;
    }
    m_heldPlay = std::move(m_play);
    m_heldPlayRelease.start();
}

void PulseAudioDevice::releaseHeldPlay()
{
    const PulseConnection::Lock lock(m_connection);
    m_heldPlay.reset();
}

qint64 PulseAudioDevice::msOfFrames(qint64 frames) const
{
    return m_song.spec.rate ? frames * 1000 / m_song.spec.rate : 0;
}
