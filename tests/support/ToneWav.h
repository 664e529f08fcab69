#pragma once
// WAV files holding a sine tone, so that what comes out of the sound output can be heard.

#include "WavFixture.h"

struct ToneSpec
{
    quint16 channels = 2;
    quint32 sampleRate = 44100;
    quint16 bitsPerSample = 16;
    quint16 formatTag = 1; // 1 PCM, 3 float
    qint64 milliseconds = 1000;
    double frequency = 440;
    double amplitude = 0.5; // of full scale
};

QByteArray ToneWav(const ToneSpec &tone);
