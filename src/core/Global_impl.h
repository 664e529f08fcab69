#pragma once
// Template part of Global.h: kept apart so the fuzzer and the reader share one parser.

#include <QtEndian>

#include <algorithm>

namespace wavheader_detail {

inline constexpr qsizetype FmtFieldsEnd = 36; // RIFF header, fmt header and 16 bytes of fmt
inline constexpr int MaxChunksBeyondHeader = 64;
inline constexpr qsizetype SubFormatAt = 44; // in an extensible fmt chunk of 40 bytes or more
inline constexpr quint32 ExtensibleFmtSize = 40;

inline quint32 le32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}
inline quint16 le16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}
inline bool tagIs(const uchar *p, const char *tag)
{
    return std::equal(p, p + 4, tag);
}

} // namespace wavheader_detail

template<typename ReadAt>
std::optional<WavHeader> ParseWavHeader(const uchar *bytes, qsizetype length, ReadAt readAt)
{
    using namespace wavheader_detail;
    if (length < FmtFieldsEnd)
        return std::nullopt;

    WavHeader h;
    h.riffWaveFmt = tagIs(bytes, "RIFF") && tagIs(bytes + 8, "WAVE") && tagIs(bytes + 12, "fmt ");
    h.fmtSize = le32(bytes + 16);
    h.formatTag = le16(bytes + 20);
    h.channels = le16(bytes + 22);
    h.sampleRate = le32(bytes + 24);
    h.byteRate = le32(bytes + 28);
    h.blockAlign = le16(bytes + 32);
    h.bitsPerSample = le16(bytes + 34);
    if (h.formatTag == WavHeader::FormatExtensible && h.fmtSize >= ExtensibleFmtSize && length >= SubFormatAt + 2)
        h.subFormatTag = le16(bytes + SubFormatAt);

    // Walk the chunks after fmt to "data": encoders often put LIST or fact in between.
    // RIFF pads odd-sized chunks to an even length.
    qint64 pos = 20 + qint64(h.fmtSize) + (h.fmtSize & 1);
    for (int beyond = 0; beyond < MaxChunksBeyondHeader;) {
        uchar chunk[8];
        const uchar *p = nullptr;
        if (pos + 8 <= length) {
            p = bytes + pos;
        } else {
            if (!readAt(pos, chunk))
                break;
            p = chunk;
            ++beyond;
        }
        const quint32 size = le32(p + 4);
        if (tagIs(p, "data")) {
            h.data = DataChunk{pos + 8, size};
            break;
        }
        pos += 8 + qint64(size) + (size & 1);
    }
    return h;
}
