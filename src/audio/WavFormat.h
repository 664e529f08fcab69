#pragma once
// Which WAV encodings play, and the sample format each is played in: the file's own, so
// the samples go to the sound output as the file stores them.

#include "Global.h"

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
};

struct WavFormatCheck
{
    std::optional<WavFormat> format;
    QString problem; // why the file cannot play, when it cannot
};

WavFormatCheck CheckWavFormat(const WavHeader &header);
