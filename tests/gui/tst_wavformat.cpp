// Which WAV encodings play, read from the header as the probe reads it.

#include "Global.h"
#include "WavFixture.h"
#include "WavFormat.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestWavFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void subFormatIsReadWithTheHeader();
};

namespace {

WavHeader Header(quint16 tag, quint16 bits, quint16 channels = 2, quint16 blockAlign = 0, quint16 subFormat = 0)
{
    WavHeader h;
    h.subFormatTag = subFormat;
    h.riffWaveFmt = true;
    h.formatTag = tag;
    h.bitsPerSample = bits;
    h.channels = channels;
    h.sampleRate = 44100;
    h.blockAlign = blockAlign ? blockAlign : quint16(channels * bits / 8);
    h.data = DataChunk{44, 1000};
    return h;
}

} // namespace

using E = WavFormat::Encoding;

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
    QTest::newRow("extensible PCM") << Header(0xFFFE, 24, 2, 0, 1) << std::optional(E::Int24) << QString();
    QTest::newRow("extensible float") << Header(0xFFFE, 32, 2, 0, 3) << std::optional(E::Float32) << QString();
    QTest::newRow("extensible other") << Header(0xFFFE, 16, 2, 0, 2) << std::optional<E>()
                                      << u"圧縮形式 (0x0002) には対応していません"_s;
    QTest::newRow("12-bit") << Header(1, 12) << std::optional<E>() << u"12 ビットの PCM には対応していません"_s;
    QTest::newRow("MP3") << Header(0x55, 0) << std::optional<E>() << u"圧縮形式 (0x0055) には対応していません"_s;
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
    spec.fmtSize = 40;
    QByteArray bytes = WavBytes(spec);
    bytes[44] = char(WavHeader::FormatFloat); // the sub-format GUID starts 24 bytes into fmt
    WavFolder folder;
    const std::optional<WavHeader> header = ReadWavHeader(folder.write(u"extensible.wav"_s, bytes));
    QVERIFY(header);
    QCOMPARE(header->formatTag, WavHeader::FormatExtensible);
    QCOMPARE(header->subFormatTag, WavHeader::FormatFloat);
    QCOMPARE(header->encodingTag(), WavHeader::FormatFloat);
}

QTEST_GUILESS_MAIN(TestWavFormat)
#include "tst_wavformat.moc"
