// The add dialog's name field read as the dialog takes it: patterns for the list,
// quoted names each opened, a plain name left to the dialog.
#include "FileNameField.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFileNameField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
};

void TestFileNameField::read_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("patterns"); // empty: not read as patterns
    QTest::addColumn<QStringList>("names");    // empty: not read as names

    const QStringList none;
    QTest::newRow("the preset") << u"*.wav"_s << QStringList{u"*.wav"_s} << none;
    QTest::newRow("one-letter wildcard") << u"?.da?"_s << QStringList{u"?.da?"_s} << none;
    QTest::newRow("two patterns") << u"*.wav;*.dat"_s << QStringList{u"*.wav"_s, u"*.dat"_s} << none;
    QTest::newRow("patterns apart by blanks and semicolons")
        << u" *.wav ;\t*.dat;; "_s << QStringList{u"*.wav"_s, u"*.dat"_s} << none;
    QTest::newRow("one name") << u"a.wav"_s << none << none;
    QTest::newRow("nothing") << QString() << none << none;
    QTest::newRow("one holding a quote") << u"x\"y.wav"_s << none << QStringList{u"x\"y.wav"_s};
    QTest::newRow("one in quotes") << u"\"a.wav\""_s << none << QStringList{u"a.wav"_s};
    QTest::newRow("several, one holding a quote")
        << u"\"a.wav\" \"x\"y.wav\" \"b.wav\""_s << none << QStringList{u"a.wav"_s, u"x\"y.wav"_s, u"b.wav"_s};
    // A name in quotes is a name, wildcard or not: files may be called so.
    QTest::newRow("quoted names with wildcards")
        << u"\"a*.wav\" \"b?.wav\""_s << none << QStringList{u"a*.wav"_s, u"b?.wav"_s};
    QTest::newRow("a pattern with a quote") << u"*\".wav"_s << none << QStringList{u"*\".wav"_s};
    QTest::newRow("empty quotes") << u"\"\""_s << none << QStringList{QString()};
    QTest::newRow("a lone quote") << u"\""_s << none << QStringList{u"\""_s};
}

void TestFileNameField::read()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, names);
    const FileNameField field = ReadFileNameField(typed);
    const auto *readPatterns = std::get_if<NamePatterns>(&field);
    const auto *readNames = std::get_if<TypedNames>(&field);
    QCOMPARE(readPatterns != nullptr, !patterns.isEmpty());
    QCOMPARE(readNames != nullptr, !names.isEmpty());
    if (readPatterns)
        QCOMPARE(readPatterns->patterns, patterns);
    if (readNames)
        QCOMPARE(readNames->names, names);
    QCOMPARE(std::holds_alternative<PlainName>(field), patterns.isEmpty() && names.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileNameField)
#include "tst_filenamefield.moc"
