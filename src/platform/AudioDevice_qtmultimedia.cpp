#include "AudioDevice_qtmultimedia.h"

#include "AppError.h"
#include "Global.h"
#include "PathCodec.h"
#include "SongFile.h"
#include "SoundServerProbe.h"
#include "WavStream.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QSignalBlocker>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr quint16 FormatExtensible = 0xFFFE;
constexpr qint64 SubFormatOffset = 44; // in an extensible fmt chunk of 40 bytes or more
constexpr int BufferMs = 500;          // rides out stalls of the UI thread on a busy machine
constexpr auto DrainPoll = 20ms;
constexpr qint64 DrainGraceMs = 500; // a sink that never reports empty is taken as drained

QString OutputFailure(QAudio::Error error)
{
    if (error == QAudio::OpenError)
        return u"音声を出力できません: 出力先を開けません"_s;
    if (error == QAudio::FatalError)
        return u"音声の出力が止まりました: 出力先かサウンドサーバーがなくなりました"_s;
    return u"音声の出力が止まりました: 出力先に書き込めません"_s;
}

quint16 SubFormatTag(QFile &file, const WavHeader &header)
{
    uchar tag[2] = {};
    if (header.formatTag != FormatExtensible || header.fmtSize < 40 || !file.seek(SubFormatOffset)
        || file.read(reinterpret_cast<char *>(tag), 2) != 2)
        return 0;
    return qFromLittleEndian<quint16>(tag);
}

WavFormat PlayableFormat(QFile &file, const WavHeader &header, const QAudioDevice &output, const QString &shownPath)
{
    const WavFormatCheck check = CheckWavFormat(header, SubFormatTag(file, header));
    if (!check.format)
        throw AppError(u"%1 は再生できません: %2"_s.arg(shownPath, check.problem));
    if (!output.isFormatSupported(check.format->audioFormat()))
        throw AppError(u"%1 は再生できません: 出力先が %2 Hz, %3 チャンネルに対応していません"_s.arg(
            shownPath, QString::number(check.format->sampleRate), QString::number(check.format->channels)));
    return *check.format;
}

} // namespace

QtAudioDevice::QtAudioDevice(QObject *parent)
    : AudioDevice(parent)
{
    m_drainTimer.setInterval(DrainPoll);
    connect(&m_drainTimer, &QTimer::timeout, this, &QtAudioDevice::checkDrained);
}

QtAudioDevice::~QtAudioDevice()
{
    // Nobody is left to hear a notice that the sink's teardown might deliver.
    disconnect(this, &AudioDevice::notify, nullptr, nullptr);
    close();
}

QAudioDevice QtAudioDevice::outputDevice()
{
    // Qt's engines look for a sound server once, when first used, and never again when none
    // answered then: they are used only once one has answered.
    if (!m_serverAnswered)
        m_serverAnswered = SoundServerAnswers();
    const QAudioDevice output = m_serverAnswered ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    if (output.isNull())
        throw AppError(u"音声を出力できません: サウンドデバイスもサウンドサーバーも見つかりません"_s);
    return output;
}

qint64 QtAudioDevice::openSong(const QString &path)
{
    const QAudioDevice output = outputDevice();
    const QString shownPath = ShownPath(path);
    SongFile song(path);
    if (!song.isOpen())
        throw AppError(u"%1 を開けません: %2"_s.arg(shownPath, song.errorString()));
    const std::optional<WavHeader> header = ReadWavHeader(song);
    if (!header)
        throw AppError(u"%1 は再生できません: WAV ファイルではありません"_s.arg(shownPath));
    auto file = std::make_unique<QFile>();
    // Unbuffered: the output asks for a few kilobytes at a time, read straight into place.
    file->open(song.release(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    const WavFormat format = PlayableFormat(*file, *header, output, shownPath);

    const qint64 inFile = std::max<qint64>(file->size() - header->data->offset, 0);
    m_frames = std::min<qint64>(header->data->size, inFile) / format.fileBytesPerFrame();
    m_format = format;
    m_dataOffset = header->data->offset;
    m_file = std::move(file);
    makeSink(output);
    return msOfFrames(m_frames);
}

void QtAudioDevice::closeSong()
{
    discardSink();
    m_stream.reset();
    m_file.reset();
}

void QtAudioDevice::makeSink(const QAudioDevice &output)
{
    if (m_sink)
        discardSink();
    m_sink = std::make_unique<QAudioSink>(output, m_format.audioFormat());
    m_sink->setBufferSize(qsizetype(m_format.outputBytesPerFrame()) * m_format.sampleRate * BufferMs / 1000);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtAudioDevice::sinkStateChanged);
}

void QtAudioDevice::discardSink()
{
    // A sink's destructor may run the event loop, which must not deliver a notice inside
    // this command: it goes later, and stopped, so it no longer reads the stream.
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.release()->deleteLater();
}

void QtAudioDevice::startOutput(qint64 fromMs)
{
    m_stream = std::make_unique<WavStream>(*m_file, m_format, m_dataOffset, std::min(framesOfMs(fromMs), m_frames),
                                           m_frames);
    connect(m_stream.get(), &WavStream::exhausted, this, &QtAudioDevice::watchDrain);
    m_heardFrames = 0;
    startSink();
    // A fatal error at the start means the sound server is away: it may be back while Qt's
    // engine no longer looks for it.
    if (m_sink->state() == QAudio::StoppedState && m_sink->error() == QAudio::FatalError && m_reconnect.reconnect()) {
        // The server that came back may offer another default output than the one before.
        if (const QAudioDevice output = QMediaDevices::defaultAudioOutput(); !output.isNull())
            makeSink(output);
        startSink();
    }
    if (m_sink->state() == QAudio::StoppedState)
        outputFailed(OutputFailure(m_sink->error()));
    else
        m_reconnect.serverReached();
}

void QtAudioDevice::startSink()
{
    const QSignalBlocker quiet(m_sink.get());
    m_sink->start(m_stream.get());
}

void QtAudioDevice::stopOutput()
{
    m_drainTimer.stop();
    {
        const QSignalBlocker quiet(m_sink.get());
        m_sink->stop();
    }
    m_stream.reset();
}

void QtAudioDevice::suspendOutput()
{
    m_drainTimer.stop();
    m_sink->suspend();
}

void QtAudioDevice::resumeOutput()
{
    m_sink->resume();
    if (m_stream && m_stream->isExhausted())
        watchDrain();
}

qint64 QtAudioDevice::outputPosition() const
{
    if (!m_stream)
        return 0;
    const qint64 heard = std::max<qint64>(m_stream->deliveredFrames() - bufferedFrames(), 0);
    m_heardFrames = std::max(m_heardFrames, heard);
    return msOfFrames(m_stream->firstFrame() + m_heardFrames);
}

// Only a sink that gives up on its own matters here: our own commands block its signals.
void QtAudioDevice::sinkStateChanged(QAudio::State state)
{
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        m_drainTimer.stop();
        outputFailed(OutputFailure(m_sink->error()));
    }
}

// Every frame is with the sink: the play ends when the sink has played what it holds.
void QtAudioDevice::watchDrain()
{
    m_drainClock.start();
    m_drainTimer.start();
}

void QtAudioDevice::checkDrained()
{
    if (bufferedFrames() > 0 && m_drainClock.elapsed() < BufferMs + DrainGraceMs)
        return;
    stopOutput();
    outputFinished();
}

qint64 QtAudioDevice::bufferedFrames() const
{
    const qint64 bytes = std::max<qint64>(m_sink->bufferSize() - m_sink->bytesFree(), 0);
    return bytes / m_format.outputBytesPerFrame();
}

qint64 QtAudioDevice::msOfFrames(qint64 frames) const
{
    return frames * 1000 / m_format.sampleRate;
}

qint64 QtAudioDevice::framesOfMs(qint64 ms) const
{
    return ms * m_format.sampleRate / 1000;
}
