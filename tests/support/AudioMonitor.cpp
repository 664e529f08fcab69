/*
 * Runs parec on the default output's monitor, gathers its raw bytes and derives timings and pitch
 * from the samples. Bytes are added as the process reports output, which needs a running event
 * loop or a blocking wait; stop() ends the process and returns everything gathered. The measuring
 * functions keep no state and rest on one loudness test and one count of sign changes. They divide
 * sample counts by the rate, so their times are right for mono recordings.
 */
#include "AudioMonitor.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;

bool IsLoud(qint16 sample)
{
    return std::abs(sample) > 3276; // a tenth of full scale
}

// Compares neighbours within [first, end), with zero counted as positive. A tone crosses twice in
// a cycle, so 440 Hz gives about 880 crossings a second.
qint64 Crossings(const QList<qint16> &samples, qsizetype first, qsizetype end)
{
    qint64 crossings = 0;
    for (qsizetype i = first + 1; i < end; ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return crossings;
}

} // namespace

MonitorRecording::MonitorRecording(int latencyMs, int channels)
    : m_channels(channels)
{
    QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec, [this] { takeOutput(); });
    m_parec.start(u"parec"_s, {u"-d"_s, u"@DEFAULT_MONITOR@"_s, u"--format=s16le"_s, u"--rate=44100"_s,
                               u"--channels=%1"_s.arg(channels), u"--latency-msec=%1"_s.arg(latencyMs)});
    if (!m_parec.waitForStarted())
        qFatal("parec does not start");
    m_clock.start();
    // Listening from the first sound on: an idle null sink takes up to a couple of seconds
    // to run at the latency a new listener asks, as no sound card does.
    while (m_bytes.isEmpty() && m_clock.elapsed() < 5000 && m_parec.waitForReadyRead(100))
        takeOutput();
}

void MonitorRecording::takeOutput()
{
    m_bytes += m_parec.readAllStandardOutput();
    // The time and the frame count are a pair: heardAtMs() counts back from both, so they must
    // change together.
    m_lastArrivalMs = m_clock.elapsed();
    m_framesAtLastArrival = m_bytes.size() / (2 * m_channels);
}

QList<qint16> MonitorRecording::stop()
{
    m_parec.terminate();
    m_parec.waitForFinished();
    // This last read leaves the arrival pair alone, so heardAtMs() keeps counting from the last
    // takeOutput().
    m_bytes += m_parec.readAllStandardOutput();
    QList<qint16> samples(m_bytes.size() / 2);
    std::memcpy(samples.data(), m_bytes.constData(), size_t(samples.size()) * 2);
    return samples;
}

QList<qint16> MonitorRecording::recent(int ms) const
{
    const qsizetype frameBytes = 2 * m_channels;
    // A read may end in the middle of a frame; rounding down keeps the first sample returned on
    // the first channel.
    const qsizetype whole = m_bytes.size() / frameBytes * frameBytes;
    const qsizetype from = std::max<qsizetype>(0, whole - qsizetype(ms) * Rate / 1000 * frameBytes);
    QList<qint16> samples((whole - from) / 2);
    std::memcpy(samples.data(), m_bytes.constData() + from, size_t(samples.size()) * 2);
    return samples;
}

// A sample arrives after it was heard: counted back from the last arrival seen.
qint64 MonitorRecording::heardAtMs(qsizetype index) const
{
    // With 22050 frames in at 500 ms, frame 17640 lies 4410 frames back, which is 100 ms, and so
    // was heard at 400 ms.
    return m_lastArrivalMs - (m_framesAtLastArrival - index) * 1000 / Rate;
}

Heard Measure(const QList<qint16> &samples)
{
    const auto first = std::find_if(samples.begin(), samples.end(), IsLoud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), IsLoud).base();
    Heard heard;
    // With nothing loud, first is the end and last the beginning; returning here leaves all
    // figures at zero and avoids a division by zero.
    if (first >= last)
        return heard;
    qint64 quiet = 0;
    qint64 longestQuiet = 0;
    for (auto it = first + 1; it != last; ++it) {
        quiet = IsLoud(*it) ? 0 : quiet + 1;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    heard.seconds = double(last - first) / Rate;
    heard.crossingsPerSecond = double(Crossings(samples, first - samples.begin(), last - samples.begin()))
                               / heard.seconds;
    heard.longestQuietMs = double(longestQuiet) * 1000 / Rate;
    constexpr int Block = Rate / 100;
    qint64 loudBlocks = 0;
    // Blocks of 441 samples are laid from the start of the recording, not of the sound, and an
    // incomplete last block is not counted.
    for (qsizetype b = 0; b + Block <= samples.size(); b += Block)
        loudBlocks += std::any_of(samples.begin() + b, samples.begin() + b + Block, IsLoud);
    heard.loudSeconds = double(loudBlocks) / 100;
    return heard;
}

QList<qint16> Head(const QList<qint16> &samples, double seconds)
{
    const qsizetype first = std::find_if(samples.begin(), samples.end(), IsLoud) - samples.begin();
    return samples.mid(first, qsizetype(seconds * Rate));
}

QList<qint16> Tail(const QList<qint16> &samples, double seconds)
{
    const qsizetype end = std::find_if(samples.rbegin(), samples.rend(), IsLoud).base() - samples.begin();
    // A sound shorter than asked would otherwise give a negative start; in a silent recording end
    // is 0 and the result is empty.
    const qsizetype length = std::min(end, qsizetype(seconds * Rate));
    return samples.mid(end - length, length);
}

double Sound::seconds() const
{
    return double(end - first) / Rate;
}

QList<Sound> Sounds(const QList<qint16> &samples, int silenceMs)
{
    const qsizetype silence = qsizetype(silenceMs) * Rate / 1000;
    QList<Sound> sounds;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        if (!IsLoud(samples[i]))
            continue;
        // The difference is the number of quiet samples since the last loud one. At 20 ms the
        // limit is 882: a gap of 882 stays inside the sound, 883 starts a new one.
        if (sounds.isEmpty() || i - sounds.last().end > silence)
            sounds.append(Sound{i, i + 1});
        sounds.last().end = i + 1;
    }
    for (Sound &sound : sounds)
        sound.crossingsPerSecond = double(Crossings(samples, sound.first, sound.end)) / sound.seconds();
    return sounds;
}

// Slides a 10 ms window inwards from one edge in steps of 44 samples while its pitch stays within
// a tenth of hz. One crossing is worth 50 Hz, so 1000 Hz accepts 18 to 22 crossings. The result is
// 0 if the first window fails, else at least 10 ms.
double MarkerMs(const QList<qint16> &samples, const Sound &sound, double hz, bool atEnd)
{
    constexpr qsizetype Window = Rate / 100;
    constexpr qsizetype Step = Rate / 1000;
    const auto isMarker = [&](qsizetype first) {
        const double measured = double(Crossings(samples, first, first + Window)) * 100 / 2;
        return std::abs(measured - hz) <= 0.1 * hz;
    };
    qsizetype run = 0;
    if (atEnd) {
        // The bound is tested before the pitch, so a sound shorter than the window gives 0 without
        // reading outside it.
        for (qsizetype first = sound.end - Window; first >= sound.first && isMarker(first); first -= Step)
            run = sound.end - first;
    } else {
        for (qsizetype first = sound.first; first + Window <= sound.end && isMarker(first); first += Step)
            run = first + Window - sound.first;
    }
    return double(run) * 1000 / Rate;
}
