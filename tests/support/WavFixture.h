#pragma once
// WAV files made by the tests: a header and as little data as the case needs.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

struct WavSpec
{
    quint16 channels = 2;
    quint32 sampleRate = 44100;
    quint16 bitsPerSample = 16;
    quint16 formatTag = 1;
    quint32 fmtSize = 16;
    bool fmtPadded = true;       // RIFF pads an odd-sized chunk; some writers leave it out
    quint32 dataSize = 0;        // the size the data chunk claims
    QByteArray chunksBeforeData; // whole chunks (tag, size, body) between fmt and data
    qint64 actualData = 0;       // bytes of data in WavBytes() after the header (silence)
    // Bytes of data a file from WavFolder::writeWav() holds after the header: by default
    // all the chunk claims (or actualData, when more), as zeros that take no room on disk.
    std::optional<qint64> heldData;
    std::optional<quint32> byteRate;   // default: rate * channels * bits / 8
    std::optional<quint16> blockAlign; // default: channels * bits / 8
    // An extensible header: format tag 0xFFFE and a fmt chunk of 40 bytes whose sub-format
    // GUID names this tag (1 PCM, 3 float), the bits per sample all valid.
    std::optional<quint16> subFormat;

    quint32 effectiveByteRate() const { return byteRate.value_or(sampleRate * channels * bitsPerSample / 8); }
};

// A CD-format header claiming `seconds` of audio (and `extraBytes` more).
WavSpec CdSpec(quint32 seconds, quint32 extraBytes = 0);
QByteArray WavBytes(const WavSpec &spec);
QByteArray Chunk(const char tag[4], const QByteArray &body);

// Writes files into a temporary folder that lives as long as the fixture.
class WavFolder
{
public:
    WavFolder();
    QString path() const { return m_dir.path(); }
    // `name` may hold folders and bytes that are not UTF-8 (see PathCodec.h). The file
    // is `bytes` and then `zeros` more zero bytes that take no room on disk.
    QString write(const QString &name, const QByteArray &bytes, qint64 zeros = 0);
    // A WAV file that holds the data of spec.heldData.
    QString writeWav(const QString &name, const WavSpec &spec);

private:
    QTemporaryDir m_dir;
};
