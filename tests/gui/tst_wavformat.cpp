// Which WAV encodings play, read from the header as the probe reads it, and their samples
// as the sound output takes them: 32-bit, whatever the file holds.

#include "Global.h"
#include "IdentityWav.h"
#include "SongSamples.h"
#include "WavFixture.h"
#include "WavFormat.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

// Follows a WAV file's way to the sound output: its header is read, CheckWavFormat names an
// encoding or a problem, and ToInt32 widens the samples. The checking and converting tests run
// from tables, with headers and bytes made in memory. The other two write a file through
// WavFolder, to cover reading the extensible sub-format and a song cut off before its claimed end.
class TestWavFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void subFormatIsReadWithTheHeader();
    void samplesToInt32_data();
    void samplesToInt32();
    void songSamplesEndWithTheFile();
};

namespace {

// Builds a header that is complete apart from what the caller varies, so a refusal comes from the
// field under test.
WavHeader Header(quint16 tag, quint16 bits, quint16 channels = 2, quint16 blockAlign = 0, quint16 subFormat = 0)
{
    WavHeader h;
    h.subFormatTag = subFormat;
    h.riffWaveFmt = true;
    h.formatTag = tag;
    h.bitsPerSample = bits;
    h.channels = channels;
    h.sampleRate = 44100;
    // A block length of 0 asks for the matching one: 2 channels of 24 bits give 2 * 24 / 8 = 6. A
    // header with channels and bits therefore cannot be given a zero block length through this
    // argument.
    h.blockAlign = blockAlign ? blockAlign : quint16(channels * bits / 8);
    h.data = DataChunk{44, 1000};
    return h;
}

} // namespace

using E = WavFormat::Encoding;
Q_DECLARE_METATYPE(WavFormat::Encoding)

void TestWavFormat::check_data()
{
    QTest::addColumn<WavHeader>("header");
    QTest::addColumn<std::optional<E>>("encoding"); // none when refused
    QTest::addColumn<QString>("problem");

    QTest::newRow("8-bit") << Header(1, 8) << std::optional(E::UInt8) << QString();
    QTest::newRow("16-bit") << Header(1, 16) << std::optional(E::Int16) << QString();
    QTest::newRow("24-bit") << Header(1, 24) << std::optional(E::Int24) << QString();
    QTest::newRow("32-bit") << Header(1, 32) << std::optional(E::Int32) << QString();
    QTest::newRow("float") << Header(3, 32) << std::optional(E::Float32) << QString();
    // For an extensible header the sub-format decides: 1 is taken as PCM and 3 as float. Any other
    // is refused, and the message names the sub-format, 0x0002 below, not the outer tag.
    QTest::newRow("extensible PCM") << Header(0xFFFE, 24, 2, 0, 1) << std::optional(E::Int24) << QString();
    QTest::newRow("extensible float") << Header(0xFFFE, 32, 2, 0, 3) << std::optional(E::Float32) << QString();
    QTest::newRow("extensible other") << Header(0xFFFE, 16, 2, 0, 2) << std::optional<E>()
                                      << u"圧縮形式 (0x0002) には対応していません"_s;
    QTest::newRow("12-bit") << Header(1, 12) << std::optional<E>() << u"12 ビットの PCM には対応していません"_s;
    // The bit depth is 0 here too, but the message must name the format tag.
    QTest::newRow("MP3") << Header(0x55, 0) << std::optional<E>() << u"圧縮形式 (0x0055) には対応していません"_s;
    // Two channels of 16 bits need a block of 4, so 6 contradicts the sample format.
    QTest::newRow("odd block") << Header(1, 16, 2, 6) << std::optional<E>()
                               << u"ブロック長 6 がサンプル形式に合いません"_s;
    QTest::newRow("no channels") << Header(1, 16, 0) << std::optional<E>() << u"チャンネル数か標本化周波数が 0 です"_s;
    WavHeader noData = Header(1, 16);
    noData.data.reset();
    QTest::newRow("no data") << noData << std::optional<E>() << u"音声データがありません"_s;
}

void TestWavFormat::check()
{
    QFETCH(WavHeader, header);
    QFETCH(std::optional<E>, encoding);
    QFETCH(QString, problem);
    const WavFormatCheck check = CheckWavFormat(header);
    QCOMPARE(check.problem, problem);
    // The format is there exactly when the row expects one; a refused row has only its problem
    // text.
    QCOMPARE(check.format.has_value(), encoding.has_value());
    if (check.format) {
        QCOMPARE(check.format->encoding, *encoding);
        QCOMPARE(check.format->channels, header.channels);
        QCOMPARE(check.format->sampleRate, 44100);
    }
}

// An extensible header's sub-format comes with the bytes the header was read from.
void TestWavFormat::subFormatIsReadWithTheHeader()
{
    WavSpec spec = CdSpec(1);
    spec.formatTag = WavHeader::FormatExtensible;
    // The extensible form of the fmt chunk is 40 bytes long, which leaves room for the sub-format
    // GUID.
    spec.fmtSize = 40;
    QByteArray bytes = WavBytes(spec);
    // 12 bytes of RIFF header and 8 of chunk header put the fmt data at 20, and 20 + 24 = 44. The
    // tag is little-endian, so its low byte comes first.
    bytes[44] = char(WavHeader::FormatFloat); // the sub-format GUID starts 24 bytes into fmt
    WavFolder folder;
    const std::optional<WavHeader> header = ReadWavHeader(folder.write(u"extensible.wav"_s, bytes));
    QVERIFY(header);
    QCOMPARE(header->formatTag, WavHeader::FormatExtensible);
    QCOMPARE(header->subFormatTag, WavHeader::FormatFloat);
    // The tag that decides the encoding is the sub-format, not the extensible marker.
    QCOMPARE(header->encodingTag(), WavHeader::FormatFloat);
}

void TestWavFormat::samplesToInt32_data()
{
    QTest::addColumn<WavFormat::Encoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint32>>("samples");

    const qint32 min = std::numeric_limits<qint32>::min();
    // Float 0.5 becomes 0x40000000, so 1.0 would be 0x80000000, one more than this largest value.
    const qint32 max = std::numeric_limits<qint32>::max();
    // The byte less 128 moves to the top 8 bits: ff is 127 and gives 0x7f000000, 00 is -128 and
    // gives the minimum, 01 is -127.
    QTest::newRow("8-bit: 128 is silence")
        << E::UInt8 << QByteArray::fromHex("80ff0001") << QList<qint32>{0, 0x7f000000, min, min + 0x01000000};
    // Little-endian samples move up 16 bits: ffff is -1 and becomes -65536.
    QTest::newRow("16-bit") << E::Int16 << QByteArray::fromHex("0000ff7f0080ffff")
                            << QList<qint32>{0, 0x7fff0000, min, -65536};
    // Three bytes, lowest first, move up 8 bits: 56 34 12 is 0x123456 and becomes 0x12345600. The
    // sign has to survive, so ffffff becomes -256.
    QTest::newRow("24-bit") << E::Int24 << QByteArray::fromHex("563412ffffff000080")
                            << QList<qint32>{0x12345600, -256, min};
    QTest::newRow("32-bit") << E::Int32 << QByteArray::fromHex("78563412ffffffff") << QList<qint32>{0x12345678, -1};
    // 1.0 cannot be had: full scale is clipped one step short, beyond it too; NaN is silence.
    QTest::newRow("float") << E::Float32 << QByteArray::fromHex("0000003f000080bf0000803f000000400000c07f")
                           << QList<qint32>{0x40000000, min, max, max, 0};
}

void TestWavFormat::samplesToInt32()
{
    QFETCH(WavFormat::Encoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint32>, samples);
    // The filler equals no expected sample, so one left unwritten shows up.
    QList<qint32> out(samples.size(), 12345);
    // The length is a number of samples, not of bytes.
    ToInt32(encoding, reinterpret_cast<const uchar *>(bytes.constData()), samples.size(), out.data());
    QCOMPARE(out, samples);
}

// A data chunk that claims more than the file holds: the song ends with the file, and a
// read past it gives the frames there are.
void TestWavFormat::songSamplesEndWithTheFile()
{
    QByteArray wav = IdentityWav(0, 1000);
    // A frame is 4 bytes. Cutting 1198 of the 4000 data bytes leaves 2802, or 700 * 4 + 2, while
    // the header still claims 1000 frames.
    wav.chop(4 * 300 - 2); // 700 frames and half of one
    WavFolder folder;
    const std::shared_ptr<const SongSamples> song = SongSamples::open(folder.write(u"short.wav"_s, wav));
    // The half frame at the end does not count.
    QCOMPARE(song->frames(), 700);
    // Two samples a frame, with room for all 200 frames asked for although only 100 are left.
    QList<qint32> out(2 * 200);
    QCOMPARE(song->read(600, 200, out.data()), 100);
    QCOMPARE(out[0], qint32(1024 * 65536));          // song 0's left sample
    // The right sample carries the frame number, so it proves that the read began at the frame
    // asked for: 600 - 16384 = -15784, moved up 16 bits.
    QCOMPARE(out[1], qint32((600 - 16384) * 65536)); // frame 600
    // Reading from exactly the end gives no frames.
    QCOMPARE(song->read(700, 10, out.data()), 0);
}

// Nothing here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestWavFormat)
#include "tst_wavformat.moc"
