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

} // namespace

MonitorRecording::MonitorRecording()
{
    m_parec.start(u"parec"_s, {u"-d"_s, u"@DEFAULT_MONITOR@"_s, u"--format=s16le"_s, u"--rate=44100"_s,
                               u"--channels=1"_s, u"--latency-msec=20"_s});
    if (!m_parec.waitForStarted())
        qFatal("parec does not start");
}

QList<qint16> MonitorRecording::stop()
{
    m_parec.terminate();
    m_parec.waitForFinished();
    const QByteArray bytes = m_parec.readAllStandardOutput();
    QList<qint16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), size_t(samples.size()) * 2);
    return samples;
}

Heard Measure(const QList<qint16> &samples)
{
    const auto first = std::find_if(samples.begin(), samples.end(), IsLoud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), IsLoud).base();
    Heard heard;
    if (first >= last)
        return heard;
    qint64 crossings = 0;
    qint64 quiet = 0;
    qint64 longestQuiet = 0;
    for (auto it = first + 1; it != last; ++it) {
        crossings += (*(it - 1) < 0) != (*it < 0);
        quiet = IsLoud(*it) ? 0 : quiet + 1;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    heard.seconds = double(last - first) / Rate;
    heard.crossingsPerSecond = double(crossings) / heard.seconds;
    heard.longestQuietMs = double(longestQuiet) * 1000 / Rate;
    constexpr int Block = Rate / 100;
    qint64 loudBlocks = 0;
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
    const qsizetype length = std::min(end, qsizetype(seconds * Rate));
    return samples.mid(end - length, length);
}
