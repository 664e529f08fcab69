#pragma once
// Listening to the sound output: records the null sink's monitor and measures the tone
// that came out.

#include <QList>
#include <QProcess>

// Records what comes out of the default output, 16-bit mono at 44100 Hz.
class MonitorRecording
{
public:
    MonitorRecording();
    QList<qint16> stop();

private:
    QProcess m_parec;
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
