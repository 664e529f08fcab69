// Integers typed by the user: decimal, hexadecimal and everything that is neither.
#include "IntegerText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Table-driven check of ParseInteger: Qt Test runs parse() once for every row of parse_data(), and
// a row states whether the text is accepted and, if so, its value.
class TestIntegerText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

void TestIntegerText::parse_data()
{
    // The values streamed into a row must follow this column order and these types; parse() then
    // fetches them by name.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << u"45"_s << true << 45;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("leading spaces") << u"   45"_s << true << 45;
    QTest::newRow("plus") << u"+45"_s << true << 45;
    QTest::newRow("minus") << u"-1"_s << true << -1;
    QTest::newRow("minus zero") << u"-0"_s << true << 0;
    QTest::newRow("dollar hex") << u"$3C"_s << true << 60;
    QTest::newRow("dollar hex, lower case") << u"$3c"_s << true << 60;
    QTest::newRow("x hex") << u"x3C"_s << true << 60;
    QTest::newRow("0x hex") << u"0x3C"_s << true << 60;
    QTest::newRow("0X hex") << u"0X3c"_s << true << 60;
    QTest::newRow("signed hex") << u"-$10"_s << true << -16;
    QTest::newRow("largest") << u"2147483647"_s << true << 2147483647;
    // 2147483648 does not fit an int literal, so the lowest int is reached as -2147483647 - 1.
    QTest::newRow("smallest") << u"-2147483648"_s << true << int(-2147483647 - 1);
    // Hex covers the full 32-bit pattern: FFFFFFFF is 4294967295, which read as a signed int is
    // -1, though the decimal 2147483648 below is refused.
    QTest::newRow("hex wraps") << u"$FFFFFFFF"_s << true << -1;

    // From here on the 0 is only a filler: parse() does not compare values for rows marked
    // invalid.
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks only") << u"  "_s << false << 0;
    QTest::newRow("letters") << u"abc"_s << false << 0;
    QTest::newRow("sign only") << u"-"_s << false << 0;
    QTest::newRow("prefix only") << u"$"_s << false << 0;
    QTest::newRow("0x only") << u"0x"_s << false << 0;
    QTest::newRow("trailing blank") << u"45 "_s << false << 0;
    QTest::newRow("fraction") << u"4.5"_s << false << 0;
    QTest::newRow("hex digits without prefix") << u"3C"_s << false << 0;
    QTest::newRow("blank after sign") << u"- 1"_s << false << 0;
    QTest::newRow("tab is not a blank") << u"\t45"_s << false << 0;
    QTest::newRow("full-width digits") << u"４５"_s << false << 0;
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << false << 0;
    QTest::newRow("far beyond 64 bits") << u"99999999999999999999999"_s << false << 0;
    QTest::newRow("hex beyond 32 bits") << u"$100000000"_s << false << 0;
}

void TestIntegerText::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = ParseInteger(text);
    // A failed QCOMPARE leaves the function, so the dereference below is reached only when parsed
    // holds a value.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

QTEST_GUILESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
