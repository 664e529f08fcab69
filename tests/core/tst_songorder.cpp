// The pool's sort orders: the sort key's steps, the comparison per column, and the
// stable sort of a song list.
#include "SongList.h"
#include "SongOrder.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the song order from the key to the sorted list. NextSortKey turns a picked column into a
// signed key, SongComparison compares two items by that key, and SongList sorts itself with such a
// comparison. The number in a key is the column (1 name, 2 time, 3 path, 4 size), a minus sign
// means descending and 0 unsorted. Items hold times and sizes as display text, which
// TimeTextSeconds and SizeTextBytes turn back into numbers.
class TestSongOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Collation and digit grouping depend on the locale, so without this the results would vary
    // with the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void nextSortKey_data();
    void nextSortKey();
    void comparison_data();
    void comparison();
    void sizeInLocale_data();
    void sizeInLocale();
    void parsedValues_data();
    void parsedValues();
    void sortIsStable_data();
    void sortIsStable();
};

namespace {

// A name is enough: song("b") gets the time 0:00, the path /m/b.wav and the size 0. An empty path
// also gives the derived one, but {} passed as the time leaves the time text empty.
SongItem song(const QString &name, const QString &time = u"0:00"_s, const QString &path = {},
              const QString &size = u"0"_s)
{
    SongItem item;
    item.caption = name;
    // The order time, path, size matches the keys 2, 3 and 4; the caption is key 1.
    item.subItems = {time, path.isEmpty() ? u"/m/"_s + name + u".wav"_s : path, size};
    return item;
}

} // namespace

void TestSongOrder::nextSortKey_data()
{
    QTest::addColumn<QList<int>>("chosen"); // columns picked one after the other
    QTest::addColumn<QList<int>>("keys");   // the key after each pick

    QTest::newRow("name, name, time, name") << QList<int>{1, 1, 2, 1} << QList<int>{1, -1, 2, 1};
    QTest::newRow("the same column keeps flipping") << QList<int>{4, 4, 4} << QList<int>{4, -4, 4};
    QTest::newRow("descending, then another column") << QList<int>{3, 3, 2} << QList<int>{3, -3, 2};
    // The current key is the sole state: column 1 was left descending, yet picking it again after
    // column 2 starts at ascending.
    QTest::newRow("back to a descending column's number") << QList<int>{1, 1, 2, 2, 1} << QList<int>{1, -1, 2, -2, 1};
}

void TestSongOrder::nextSortKey()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QList<int>, keys);
    // Starting unsorted, the first pick cannot match the current key and comes out ascending.
    int key = 0;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        key = NextSortKey(key, chosen[i]);
        QCOMPARE(key, keys[i]);
    }
}

void TestSongOrder::comparison_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<SongItem>("item1");
    QTest::addColumn<SongItem>("item2");
    QTest::addColumn<int>("expected"); // the sign of the result

    const SongItem a = song(u"a"_s), b = song(u"b"_s);
    QTest::newRow("unsorted: everything equal") << 0 << b << a << 0;
    QTest::newRow("name ascending") << 1 << a << b << -1;
    QTest::newRow("name descending") << -1 << a << b << 1;
    // Different times do not break the tie. The 0 is what lets a stable sort keep such songs in
    // list order.
    QTest::newRow("equal names") << 1 << song(u"x"_s, u"1:00"_s) << song(u"x"_s, u"2:00"_s) << 0;
    QTest::newRow("case matters") << 1 << song(u"abc"_s) << song(u"ABC"_s) << -1;
    // By code points é (U+00E9) would come after f (U+0066) and the result would be 1.
    QTest::newRow("collation, not code points") << 1 << song(u"étude"_s) << song(u"fugue"_s) << -1;
    // The first characters decide, 1 before 9; comparing the numbers would put 10 last.
    QTest::newRow("digits in names stay text") << 1 << song(u"10"_s) << song(u"9"_s) << -1;

    // 720 seconds against 180. Compared as text, "12:00" would come first because 1 sorts before
    // 3.
    QTest::newRow("time by value: 12:00 after 3:00") << 2 << song(u"a"_s, u"12:00"_s) << song(u"b"_s, u"3:00"_s) << 1;
    QTest::newRow("time by value: 10:00 after 9:59") << 2 << song(u"a"_s, u"10:00"_s) << song(u"b"_s, u"9:59"_s) << 1;
    QTest::newRow("time descending") << -2 << song(u"a"_s, u"3:00"_s) << song(u"b"_s, u"12:00"_s) << 1;
    QTest::newRow("equal times") << 2 << song(u"a"_s, u"4:05"_s) << song(u"b"_s, u"4:05"_s) << 0;
    // A text that is no time has no value to compare and goes after 99:59, which is 5999 seconds.
    QTest::newRow("a time text before something else") << 2 << song(u"a"_s, u"99:59"_s) << song(u"b"_s, u"?"_s) << -1;

    // The folders decide before the file names do: /a comes before /b although z.wav would follow
    // a.wav.
    QTest::newRow("path as a whole") << 3 << song(u"z"_s, {}, u"/a/z.wav"_s) << song(u"a"_s, {}, u"/b/a.wav"_s) << -1;
    QTest::newRow("path descending") << -3 << song(u"z"_s, {}, u"/a/z.wav"_s) << song(u"a"_s, {}, u"/b/a.wav"_s) << 1;

    QTest::newRow("size by value") << 4 << song(u"a"_s, {}, {}, u"12,345,678"_s) << song(u"b"_s, {}, {}, u"987,654"_s)
                                   << 1;
    QTest::newRow("size descending") << -4 << song(u"a"_s, {}, {}, u"987,654"_s)
                                     << song(u"b"_s, {}, {}, u"12,345,678"_s) << 1;
    QTest::newRow("equal sizes") << 4 << song(u"a"_s, {}, {}, u"1,000"_s) << song(u"b"_s, {}, {}, u"1,000"_s) << 0;
}

void TestSongOrder::comparison()
{
    QFETCH(int, key);
    QFETCH(SongItem, item1);
    QFETCH(SongItem, item2);
    QFETCH(int, expected);
    const SongComparison compare(key);
    QCOMPARE(compare(item1, item2), expected);
    // A sort needs a comparison that agrees with itself, so swapped arguments must give the
    // opposite sign, and equal items 0 both ways.
    QCOMPARE(compare(item2, item1), -expected);
}

void TestSongOrder::sizeInLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German dots") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("French spaces") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("Swiss apostrophes") << QLocale(QLocale::German, QLocale::Switzerland);
    QTest::newRow("Indian grouping") << QLocale(QLocale::Hindi, QLocale::India);
    QTest::newRow("Arabic-Indic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
}

void TestSongOrder::sizeInLocale()
{
    QFETCH(QLocale, locale);
    // The locale writes the text itself, so the test follows whatever separators and digits it
    // uses.
    const QString big = locale.toString(12345678u);
    const QString small = locale.toString(987654u);
    // No locale is passed here and the default is still the American one, so SizeTextBytes has to
    // cope with each row's separators and digits without being told.
    QCOMPARE(SizeTextBytes(big), 12345678u);
    const SongComparison compare(4, locale);
    QCOMPARE(compare(song(u"a"_s, {}, {}, big), song(u"b"_s, {}, {}, small)), 1);
}

void TestSongOrder::parsedValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTime");
    QTest::addColumn<std::optional<quint64>>("value");

    // Zero is a value of its own, distinct from the empty optional that marks unreadable text.
    QTest::newRow("time 0:00") << u"0:00"_s << true << std::optional<quint64>(0);
    // 74 * 60 + 1 = 4441.
    QTest::newRow("time 74:01") << u"74:01"_s << true << std::optional<quint64>(4441);
    QTest::newRow("time 1234:05") << u"1234:05"_s << true << std::optional<quint64>(74045);
    QTest::newRow("time without colon") << u"1200"_s << true << std::optional<quint64>();
    QTest::newRow("time without minutes") << u":05"_s << true << std::optional<quint64>();
    QTest::newRow("time with a sign") << u"-1:00"_s << true << std::optional<quint64>();
    QTest::newRow("size 0") << u"0"_s << false << std::optional<quint64>(0);
    // The largest 32-bit number, 2^32 - 1, still reads exactly.
    QTest::newRow("size grouped") << u"4,294,967,295"_s << false << std::optional<quint64>(4294967295u);
    QTest::newRow("size empty") << QString() << false << std::optional<quint64>();
    // Twenty nines exceed the 64-bit maximum of about 1.8 * 10^19; the result is no value rather
    // than a wrapped one.
    QTest::newRow("size too long") << u"99999999999999999999"_s << false << std::optional<quint64>();
}

void TestSongOrder::parsedValues()
{
    QFETCH(QString, text);
    QFETCH(bool, isTime);
    QFETCH(std::optional<quint64>, value);
    QCOMPARE(isTime ? TimeTextSeconds(text) : SizeTextBytes(text), value);
}

void TestSongOrder::sortIsStable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("paths"); // expected order of the paths

    // Rows in list order: b 3:00, a 3:00 (first), c 1:00, a 1:00 (second).
    QTest::newRow("name ascending") << 1 << QStringList{u"/1/a"_s, u"/2/a"_s, u"/b"_s, u"/c"_s};
    // Descending is not the ascending result reversed: the two songs named a stay in list order,
    // /1/a before /2/a.
    QTest::newRow("name descending") << -1 << QStringList{u"/c"_s, u"/b"_s, u"/1/a"_s, u"/2/a"_s};
    QTest::newRow("time ascending") << 2 << QStringList{u"/c"_s, u"/2/a"_s, u"/b"_s, u"/1/a"_s};
    // Both 3:00 songs come first, b before /1/a as in the list, then both 1:00 songs, c before
    // /2/a.
    QTest::newRow("time descending") << -2 << QStringList{u"/b"_s, u"/1/a"_s, u"/c"_s, u"/2/a"_s};
}

void TestSongOrder::sortIsStable()
{
    QFETCH(int, key);
    QFETCH(QStringList, paths);
    SongList list;
    list.append(song(u"b"_s, u"3:00"_s, u"/b"_s));
    list.append(song(u"a"_s, u"3:00"_s, u"/1/a"_s));
    list.append(song(u"c"_s, u"1:00"_s, u"/c"_s));
    list.append(song(u"a"_s, u"1:00"_s, u"/2/a"_s));
    // sort() takes no order of its own, so the comparison has to be set before it.
    list.setSortOrder(SongComparison(key));
    list.sort();
    QStringList sorted;
    for (int row = 0; row < list.count(); ++row)
        sorted << list.item(row).path();
    QCOMPARE(sorted, paths);
}

QTEST_GUILESS_MAIN(TestSongOrder)
#include "tst_songorder.moc"
