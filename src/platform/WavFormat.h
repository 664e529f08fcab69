#pragma once
// How a WAV file's samples reach the sound output: which encodings play, and the
// conversion of those the output has no sample format for.

#include "Global.h"

#include <QAudioFormat>
#include <QString>

#include <optional>

struct WavFormat
{
    enum class Encoding { UInt8, Int16, Int24, Int32, Float32 };

    Encoding encoding = Encoding::Int16;
    int channels = 2;
    int sampleRate = 44100;

    int fileBytesPerSample() const;
    int fileBytesPerFrame() const { return fileBytesPerSample() * channels; }
    QAudioFormat audioFormat() const;
    int outputBytesPerFrame() const { return audioFormat().bytesPerFrame(); }

    // Turns `frames` frames of file data into the output's format.
    void convert(const char *in, char *out, qint64 frames) const;
};

struct WavFormatCheck
{
    std::optional<WavFormat> format;
    QString problem; // why the file cannot play, when it cannot
};

// `subFormatTag` is the first two bytes of an extensible header's sub-format GUID.
WavFormatCheck CheckWavFormat(const WavHeader &header, quint16 subFormatTag);
