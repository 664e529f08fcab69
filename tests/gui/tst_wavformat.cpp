// Which WAV encodings play, and how the ones the output lacks are converted.

#include "Global.h"
#include "WavFixture.h"
#include "WavFormat.h"
#include "WavStream.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWavFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void widens24BitSamples();
    void streamReadsWholeFramesToTheEnd();
};

namespace {

WavHeader Header(quint16 tag, quint16 bits, quint16 channels = 2, quint16 blockAlign = 0)
{
    WavHeader h;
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

void TestWavFormat::check_data()
{
    QTest::addColumn<WavHeader>("header");
    QTest::addColumn<quint16>("subFormat");
    QTest::addColumn<int>("sampleFormat"); // QAudioFormat::SampleFormat, Unknown when refused
    QTest::addColumn<QString>("problem");

    QTest::newRow("8-bit") << Header(1, 8) << quint16(0) << int(QAudioFormat::UInt8) << QString();
    QTest::newRow("16-bit") << Header(1, 16) << quint16(0) << int(QAudioFormat::Int16) << QString();
    QTest::newRow("24-bit widened") << Header(1, 24) << quint16(0) << int(QAudioFormat::Int32) << QString();
    QTest::newRow("32-bit") << Header(1, 32) << quint16(0) << int(QAudioFormat::Int32) << QString();
    QTest::newRow("float") << Header(3, 32) << quint16(0) << int(QAudioFormat::Float) << QString();
    QTest::newRow("extensible PCM") << Header(0xFFFE, 24) << quint16(1) << int(QAudioFormat::Int32) << QString();
    QTest::newRow("extensible float") << Header(0xFFFE, 32) << quint16(3) << int(QAudioFormat::Float) << QString();
    QTest::newRow("extensible other") << Header(0xFFFE, 16) << quint16(2) << int(QAudioFormat::Unknown)
                                      << u"圧縮形式 (0x0002) には対応していません"_s;
    QTest::newRow("12-bit") << Header(1, 12) << quint16(0) << int(QAudioFormat::Unknown)
                            << u"12 ビットの PCM には対応していません"_s;
    QTest::newRow("MP3") << Header(0x55, 0) << quint16(0) << int(QAudioFormat::Unknown)
                         << u"圧縮形式 (0x0055) には対応していません"_s;
    QTest::newRow("odd block") << Header(1, 16, 2, 6) << quint16(0) << int(QAudioFormat::Unknown)
                               << u"ブロック長 6 がサンプル形式に合いません"_s;
    QTest::newRow("no channels") << Header(1, 16, 0) << quint16(0) << int(QAudioFormat::Unknown)
                                 << u"チャンネル数か標本化周波数が 0 です"_s;
    WavHeader noData = Header(1, 16);
    noData.data.reset();
    QTest::newRow("no data") << noData << quint16(0) << int(QAudioFormat::Unknown) << u"音声データがありません"_s;
}

void TestWavFormat::check()
{
    QFETCH(WavHeader, header);
    QFETCH(quint16, subFormat);
    QFETCH(int, sampleFormat);
    QFETCH(QString, problem);
    const WavFormatCheck check = CheckWavFormat(header, subFormat);
    QCOMPARE(check.problem, problem);
    QCOMPARE(check.format.has_value(), sampleFormat != QAudioFormat::Unknown);
    if (check.format) {
        const QAudioFormat out = check.format->audioFormat();
        QCOMPARE(int(out.sampleFormat()), sampleFormat);
        QCOMPARE(out.channelCount(), header.channels);
        QCOMPARE(out.sampleRate(), 44100);
    }
}

void TestWavFormat::widens24BitSamples()
{
    const WavFormat format{WavFormat::Encoding::Int24, 1, 44100};
    const char in[] = {'\x01', '\x02', '\x03', '\xff', '\xff', '\xff', '\x00', '\x00', '\x80'};
    qint32 out[3] = {};
    format.convert(in, reinterpret_cast<char *>(out), 3);
    QCOMPARE(out[0], 0x03020100);
    QCOMPARE(out[1], -256);                               // -1 keeps its sign
    QCOMPARE(out[2], std::numeric_limits<qint32>::min()); // the most negative stays so
}

void TestWavFormat::streamReadsWholeFramesToTheEnd()
{
    WavFolder folder;
    QByteArray bytes = "HEAD";
    for (int i = 0; i < 10; ++i)
        bytes += QByteArray(3, char(i)) + QByteArray(3, char(i)); // stereo 24-bit frame i
    QFile file(folder.write(u"frames.raw"_s, bytes));
    QVERIFY(file.open(QIODevice::ReadOnly));
    WavStream stream(file, WavFormat{WavFormat::Encoding::Int24, 2, 44100}, 4, 7, 10);
    QSignalSpy exhausted(&stream, &WavStream::exhausted);

    QByteArray out(100, '\0');
    QCOMPARE(stream.read(out.data(), 17), 16); // two whole output frames of 8 bytes
    QCOMPARE(out.at(1), char(7));
    QCOMPARE(stream.read(out.data(), 100), 8);
    QCOMPARE(out.at(1), char(9));
    QCOMPARE(exhausted.size(), 0);
    QCOMPARE(stream.read(out.data(), 100), 0);
    QCOMPARE(stream.read(out.data(), 100), 0);
    QCOMPARE(exhausted.size(), 1);
    QCOMPARE(stream.deliveredFrames(), 3);
}

QTEST_GUILESS_MAIN(TestWavFormat)
#include "tst_wavformat.moc"
