/*
 * Builds a WAV file in memory: WavBytes() makes the header from the tone's format, then the
 * samples are added here, the same one for each channel of a frame. spec.actualData stays 0, or
 * silence would come before the tone.
 */
#include "ToneWav.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

double ToneValue(const ToneSpec &tone, qint64 frame)
{
    return tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * double(frame) / tone.sampleRate);
}

// One sample in the file's own encoding.
QByteArray SampleBytes(const ToneSpec &tone, double v)
{
    char b[4];
    switch (tone.bitsPerSample) {
    case 8:
        // 8-bit WAV samples are unsigned around 128: 0.5 gives 128 + 64 = 192.
        b[0] = char(quint8(128 + std::lround(v * 127)));
        break;
    case 16:
        qToLittleEndian(qint16(std::lround(v * 32767)), b);
        break;
    case 24:
        qToLittleEndian(qint32(std::lround(v * 8388607)), b);
        break;
    default:
        if (tone.formatTag == 3)
            qToLittleEndian(float(v), b);
        else
            qToLittleEndian(qint32(std::lround(v * 2147483647.0)), b);
    }
    // Little-endian order puts the low bytes first, so a 24-bit sample drops only the top byte of
    // its qint32.
    return QByteArray(b, tone.bitsPerSample / 8);
}

} // namespace

QByteArray ToneWav(const ToneSpec &tone)
{
    const qint64 frames = tone.milliseconds * tone.sampleRate / 1000;
    WavSpec spec;
    spec.channels = tone.channels;
    spec.sampleRate = tone.sampleRate;
    spec.bitsPerSample = tone.bitsPerSample;
    spec.formatTag = tone.formatTag;
    spec.dataSize = quint32(frames * tone.channels * tone.bitsPerSample / 8);
    QByteArray out = WavBytes(spec);
    out.reserve(out.size() + spec.dataSize);
    for (qint64 i = 0; i < frames; ++i) {
        const QByteArray sample = SampleBytes(tone, ToneValue(tone, i));
        for (int c = 0; c < tone.channels; ++c)
            out += sample;
    }
    return out;
}
