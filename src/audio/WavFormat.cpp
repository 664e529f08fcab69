/*
 * Decides whether a parsed WAV header describes samples that can be played. CheckWavFormat() goes
 * from the container to the encoding to the block size and stops at the first problem, whose text
 * it returns in place of a format.
 */
#include "WavFormat.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 FormatPcm = WavHeader::FormatPcm;
constexpr quint16 FormatFloat = WavHeader::FormatFloat;

std::optional<WavFormat::Encoding> EncodingOf(quint16 tag, quint16 bits)
{
    using E = WavFormat::Encoding;
    if (tag == FormatFloat)
        return bits == 32 ? std::optional(E::Float32) : std::nullopt;
    if (tag != FormatPcm)
        return std::nullopt;
    switch (bits) {
    case 8:
        return E::UInt8;
    case 16:
        return E::Int16;
    case 24:
        return E::Int24;
    case 32:
        return E::Int32;
    default:
        return std::nullopt;
    }
}

QString EncodingProblem(quint16 tag, quint16 bits)
{
    if (tag == FormatPcm)
        return u"%1 ビットの PCM には対応していません"_s.arg(bits);
    if (tag == FormatFloat)
        return u"%1 ビットの浮動小数点には対応していません"_s.arg(bits);
    // Any other tag is reported as compressed, in four hex digits: 85 shows as 0x0055.
    return u"圧縮形式 (0x%1) には対応していません"_s.arg(tag, 4, 16, QChar(u'0'));
}

} // namespace

int WavFormat::fileBytesPerSample() const
{
    switch (encoding) {
    case Encoding::UInt8:
        return 1;
    case Encoding::Int16:
        return 2;
    case Encoding::Int24:
        return 3;
    case Encoding::Int32:
    case Encoding::Float32:
        return 4;
    }
    return 0;
}

WavFormatCheck CheckWavFormat(const WavHeader &header)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "samples are copied as the file stores them");
    if (!header.riffWaveFmt)
        return {std::nullopt, u"WAV ファイルではありません"_s};
    if (!header.data)
        return {std::nullopt, u"音声データがありません"_s};
    // With zero channels a frame would have no bytes, and SongSamples::open() divides by that
    // size.
    if (header.channels == 0 || header.sampleRate == 0)
        return {std::nullopt, u"チャンネル数か標本化周波数が 0 です"_s};
    const quint16 tag = header.encodingTag();
    const auto encoding = EncodingOf(tag, header.bitsPerSample);
    if (!encoding)
        return {std::nullopt, EncodingProblem(tag, header.bitsPerSample)};
    const WavFormat format{*encoding, header.channels, int(header.sampleRate)};
    // Samples must be packed without padding: 24-bit stereo needs a block of 6 bytes, so one
    // stored in 8 is refused.
    if (header.blockAlign != format.fileBytesPerFrame())
        return {std::nullopt, u"ブロック長 %1 がサンプル形式に合いません"_s.arg(header.blockAlign)};
    return {format, {}};
}
