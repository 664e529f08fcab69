/*
 * Turns a WAV file into frames of 32-bit samples that can be read from any position. open() checks
 * the header and format and throws a message for the user when either fails, so an object it
 * returns has a usable format. read() limits the request to the song, reads the bytes and hands
 * them to ToInt32(), which converts by encoding.
 */
#include "SongSamples.h"

#include "AppError.h"
#include "Global.h"
#include "PathCodec.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

std::shared_ptr<const SongSamples> SongSamples::open(const QString &path)
{
    const QString shownPath = ShownPath(path);
    auto file = std::make_unique<SongFile>(path);
    if (!file->isOpen())
        throw AppError(u"%1 を開けません: %2"_s.arg(shownPath, file->errorString()));
    const std::optional<WavHeader> header = ReadWavHeader(*file);
    if (!header)
        throw AppError(u"%1 は再生できません: WAV ファイルではありません"_s.arg(shownPath));
    const WavFormatCheck check = CheckWavFormat(*header);
    if (!check.format)
        throw AppError(u"%1 は再生できません: %2"_s.arg(shownPath, check.problem));
    // A data chunk that claims more than the file holds ends with the file.
    const qint64 frames = qint64(header->dataSize()) / check.format->fileBytesPerFrame();
    // The division above dropped an incomplete last frame: 1003 bytes at 4 a frame give 250
    // frames.
    return std::make_shared<const SongSamples>(std::move(file), *check.format, header->data->offset, frames);
}

SongSamples::SongSamples(std::unique_ptr<SongFile> file, const WavFormat &format, qint64 offset, qint64 frames)
    : m_file(std::move(file))
    , m_format(format)
    , m_offset(offset)
    , m_frames(frames)
{
}

qint64 SongSamples::read(qint64 first, qint64 count, qint32 *out) const
{
    // The inner min keeps the upper bound from going negative: of 1000 frames, 200 from frame 900
    // become 100, and any from frame 1200 become 0.
    count = std::clamp<qint64>(count, 0, m_frames - std::min(first, m_frames));
    if (count == 0)
        return 0;
    const qint64 frameBytes = m_format.fileBytesPerFrame();
    std::vector<uchar> bytes(size_t(count * frameBytes));
    const qint64 got = m_file->readAt(m_offset + first * frameBytes, bytes.data(), qsizetype(bytes.size()));
    // A failed read counts as no bytes, and a frame cut off by the end of the file is left out.
    const qint64 frames = std::max<qint64>(got, 0) / frameBytes;
    ToInt32(m_format.encoding, bytes.data(), qsizetype(frames * m_format.channels), out);
    return frames;
}

void ToInt32(WavFormat::Encoding encoding, const uchar *bytes, qsizetype samples, qint32 *out)
{
    using E = WavFormat::Encoding;
    switch (encoding) {
    case E::UInt8:
        // Flipping the top bit moves the midpoint 0x80 to 0; 0x00 becomes the lowest value and
        // 0xFF becomes 0x7F000000.
        for (qsizetype i = 0; i < samples; ++i)
            out[i] = qint32(quint32(bytes[i] ^ 0x80u) << 24);
        return;
    case E::Int16:
        for (qsizetype i = 0; i < samples; ++i)
            out[i] = qint32(quint32(qFromLittleEndian<quint16>(bytes + 2 * i)) << 16);
        return;
    case E::Int24:
        for (qsizetype i = 0; i < samples; ++i) {
            // The lowest byte stays zero: bytes 01 02 03 give 0x03020100, and the sign bit of the
            // third lands on top.
            const uchar *s = bytes + 3 * i;
            out[i] = qint32(quint32(s[0]) << 8 | quint32(s[1]) << 16 | quint32(s[2]) << 24);
        }
        return;
    case E::Int32:
        for (qsizetype i = 0; i < samples; ++i)
            out[i] = qFromLittleEndian<qint32>(bytes + 4 * i);
        return;
    case E::Float32:
        for (qsizetype i = 0; i < samples; ++i) {
            // 2^31 does not fit: full scale is clipped one step short of it, as is NaN to 0.
            const double scaled = double(qFromLittleEndian<float>(bytes + 4 * i)) * 2147483648.0;
            // NaN is tested first because clamp would let it through to an undefined conversion;
            // 0.5 gives 1073741824 and 1.0 gives 2147483647.
            out[i] = std::isnan(scaled) ? 0 : qint32(std::clamp(scaled, -2147483648.0, 2147483647.0));
        }
        return;
    }
}
