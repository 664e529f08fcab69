// Paths in any bytes: decoded to text that encodes back to the same bytes, and shown with
// replacement marks.
#include "PathCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPathCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
};

void TestPathCodec::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QString mark = QString(QChar::ReplacementCharacter);
    QTest::newRow("ASCII") << QByteArray("/music/a b%41.wav") << u"/music/a b%41.wav"_s;
    QTest::newRow("UTF-8 Japanese") << u"/曲/ｿﾝｸﾞ.wav"_s.toUtf8() << u"/曲/ｿﾝｸﾞ.wav"_s;
    QTest::newRow("UTF-8 beyond the BMP") << u"/🎵.wav"_s.toUtf8() << u"/🎵.wav"_s;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFx.wav") << u"\uFEFFx.wav"_s;
    QTest::newRow("byte order mark after a stray byte")
        << QByteArray("\xFF\xEF\xBB\xBFx") << QString(QChar::ReplacementCharacter) + u"\uFEFFx"_s;
    // "曲.wav" in Shift-JIS: 0x8B 0xC8 is not UTF-8.
    QTest::newRow("Shift-JIS") << QByteArray("/m/\x8B\xC8.wav") << u"/m/"_s + mark + mark + u".wav"_s;
    QTest::newRow("byte 0xFF") << QByteArray("/m/a\xFF.wav") << u"/m/a"_s + mark + u".wav"_s;
    QTest::newRow("Latin-1") << QByteArray("/m/\xC9tude.wav") << u"/m/"_s + mark + u"tude.wav"_s;
    QTest::newRow("cut sequence at the end") << QByteArray("a\xE3\x81") << u"a"_s + mark + mark;
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF") << u"a"_s + mark + mark;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80") << mark + mark + mark;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << mark + mark + mark + mark;
    // U+10080 is the pair D800 DC80, whose low half looks like an escaped 0x80.
    QTest::newRow("pair with an escape-like half, then a stray byte")
        << QByteArray("\xF0\x90\x82\x80\x80") << u"\U00010080"_s + mark;
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestPathCodec::roundTrip()
{
    QFETCH(QByteArray, bytes);
    const QString path = DecodePath(bytes);
    QCOMPARE(EncodePath(path), bytes);
    QTEST(ShownPath(path), "shown");
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        QCOMPARE(path, QString::fromUtf8(bytes)); // valid UTF-8 decodes as ever
}

QTEST_GUILESS_MAIN(TestPathCodec)
#include "tst_pathcodec.moc"
