#pragma once
// Listening to the sound output: records the default sink's monitor and measures the tones
// that came out.

#include <QElapsedTimer>
#include <QList>
#include <QProcess>

// Records what comes out of the default output, 16-bit at 44100 Hz, mono or stereo (the
// samples interleaved), asking the ordinary latency of a recorder: one that asks very little
// forces the sink's latency down and hides what a listener would hear. One that asks more
// leaves the sink, while no song plays, at that latency, as a server's long default latency
// would.
class MonitorRecording
{
public:
    explicit MonitorRecording(int latencyMs = 100, int channels = 1);
    // The recorder's own end still reports output: by then the samples are gone.
    ~MonitorRecording() { m_parec.disconnect(); }
    QList<qint16> stop();
    // When the frame at `index` was heard, in ms of the clock started with the recording;
    // an estimate from when it arrived, never earlier than the truth.
    qint64 heardAtMs(qsizetype index) const;
    qint64 nowMs() const { return m_clock.elapsed(); }
    // The last `ms` of what has arrived so far, while the recording goes on.
    QList<qint16> recent(int ms) const;

private:
    void takeOutput();

    QProcess m_parec;
    QElapsedTimer m_clock;
    QByteArray m_bytes;
    int m_channels;
    qint64 m_lastArrivalMs = 0;
    qsizetype m_framesAtLastArrival = 0;
};

// The stretch from the first to the last loud sample: how long the sound lasted, how
// often it crossed zero, and the longest quiet run inside it (a dropout or a gap).
struct Heard
{
    double seconds = 0;
    double crossingsPerSecond = 0;
    double longestQuietMs = 0;
    double loudSeconds = 0; // counted in 10 ms blocks that hold a loud sample
};

Heard Measure(const QList<qint16> &samples);
// The first and the last `seconds` of the sound.
QList<qint16> Head(const QList<qint16> &samples, double seconds);
QList<qint16> Tail(const QList<qint16> &samples, double seconds);

// One stretch of sound between silences longer than `silenceMs` (see Sounds()), in samples of
// the recording.
struct Sound
{
    qsizetype first = 0;
    qsizetype end = 0; // one past the last loud sample
    double crossingsPerSecond = 0;
    double seconds() const;
};
QList<Sound> Sounds(const QList<qint16> &samples, int silenceMs = 20);
// How long a tone of `hz` lasts at the start (or the end) of `sound`, to about 5 ms.
double MarkerMs(const QList<qint16> &samples, const Sound &sound, double hz, bool atEnd);
