// The song list model: rows, the selection it shares with its view, bulk brackets, sorting.
#include "ListInspection.h"
#include "SongList.h"
#include "Unit6.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

SongItem song(const QString &name)
{
    SongItem item;
    item.caption = name;
    item.subItems[SongItem::PathSubItem] = u"/music/"_s + name + u".wav"_s;
    return item;
}

// A list of songs named "0", "1", ... with the given rows selected.
void fill(SongList &list, int count, const QList<int> &selected = {})
{
    std::vector<SongItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(song(QString::number(i)));
    // The rows have to exist before they can be selected, so the block goes in first and the
    // selection follows, one row at a time in the order given.
    list.insertBlock(0, std::move(items));
    for (const int row : selected)
        list.setSelected(row, true);
}

// Three-way order as setSortOrder takes it here: negative, zero or positive. Captions compare as
// text, so "10" comes before "2".
int byCaption(const SongItem &a, const SongItem &b)
{
    return a.caption.compare(b.caption);
}

} // namespace

// The tests drive a SongList through its own calls and check rows, selection and signals against
// each other. The selection lives in a QItemSelectionModel that the list hands out, so inserts,
// removals and sorts must keep it in step with the rows. QAbstractItemModelTester and QSignalSpy
// watch the signals a view would rely on.
class TestSongList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modelContract();
    void selectionWalk_data();
    void selectionWalk();
    void removeSelected_data();
    void removeSelected();
    void selectionFollowsInserts();
    void nestedBracketsRedrawAndSortOnce();
    void sortIsStableAndKeepsSelection();
    void listWithoutSortOrderOnlyRedraws();
    void deselectAndDeleteWithNothingSelected();
    void keptCountFollowsEveryChange();
    void selectOnlyIsOneChange();
};

void TestSongList::modelContract()
{
    SongList list;
    // The tester follows the model's signals from here on and reports a broken row contract as a
    // test failure, so it has to be attached before the first change.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(list, 5, {1, 3});
    list.insert(2, song(u"x"_s));
    list.append(song(u"y"_s));
    list.removeSelected();
    list.setSortOrder(byCaption);
    list.sort();
    QCOMPARE(list.headerData(SongList::FileColumn, Qt::Horizontal, Qt::DisplayRole).toString(), u"ﾌｧｲﾙ"_s);
    QCOMPARE(list.data(list.index(0, SongList::TimeColumn), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!(list.flags(list.index(0, 0)) & Qt::ItemIsEditable));
    list.clear();
    QCOMPARE(list.count(), 0);
}

void TestSongList::selectionWalk_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("none") << QList<int>{};
    QTest::newRow("one") << QList<int>{4};
    QTest::newRow("scattered, selected out of order") << QList<int>{7, 0, 3, 4, 9};
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

void TestSongList::selectionWalk()
{
    QFETCH(QList<int>, selected);
    SongList list;
    fill(list, 10, selected);
    QList<int> walked;
    for (auto row = list.firstSelected(); row; row = list.nextSelected(*row))
        walked << *row;
    QList<int> expected = selected;
    // The walk goes in row order whatever order the rows were selected in: 7, 0, 3, 4, 9 comes
    // back as 0, 3, 4, 7, 9.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(walked, expected);
    QCOMPARE(list.selectedCount(), expected.size());
    QCOMPARE(selectedRows(list), expected);
    for (int row = 0; row < 10; ++row)
        QCOMPARE(list.isSelected(row), expected.contains(row));
}

void TestSongList::removeSelected_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step"); // every step-th row is selected
    QTest::newRow("a few blocks") << 10 << 3;
    QTest::newRow("many scattered blocks") << 200 << 2;
    QTest::newRow("every row") << 50 << 1;
}

void TestSongList::removeSelected()
{
    QFETCH(int, count);
    QFETCH(int, step);
    SongList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<int> selected;
    QStringList kept;
    for (int row = 0; row < count; ++row) {
        // With 10 rows and step 3, rows 0, 3, 6 and 9 go and 1, 2, 4, 5, 7 and 8 stay. Step 2
        // makes each selected row a block of its own, 100 of them for 200 rows; step 1 selects one
        // solid block and keeps nothing.
        if (row % step == 0)
            selected << row;
        else
            kept << QString::number(row);
    }
    fill(list, count, selected);
    DeleteSelectedItems(list);
    QCOMPARE(captions(list), kept);
    QCOMPARE(list.selectedCount(), 0);
}

void TestSongList::selectionFollowsInserts()
{
    SongList list;
    fill(list, 4, {1, 2});
    // The block goes between the two selected rows and stays unselected itself: the selection
    // moves from 1, 2 to 1, 4, and the insert at row 0 shifts it to 2, 5.
    list.insertBlock(2, {song(u"a"_s), song(u"b"_s)});
    list.insert(0, song(u"c"_s));
    QCOMPARE(captions(list), (QStringList{u"c"_s, u"0"_s, u"1"_s, u"a"_s, u"b"_s, u"2"_s, u"3"_s}));
    QCOMPARE(selectedRows(list), (QList<int>{2, 5}));
}

void TestSongList::nestedBracketsRedrawAndSortOnce()
{
    SongList list;
    fill(list, 3);
    // Negating the comparison sorts in descending order, so a sort is visible in the captions.
    list.setSortOrder([](const SongItem &a, const SongItem &b) { return -a.caption.compare(b.caption); });
    QSignalSpy suspended(&list, &SongList::redrawSuspended);
    QSignalSpy resumed(&list, &SongList::redrawResumed);
    QSignalSpy layouts(&list, &SongList::layoutChanged);

    list.beginUpdate();
    list.beginUpdate();
    list.append(song(u"5"_s));
    list.endUpdate();
    // The inner endUpdate() only closes its own level: no redraw, no sort, and the new row is
    // still last. The outer one does both, once.
    QCOMPARE(resumed.size(), 0);
    QCOMPARE(layouts.size(), 0);
    QCOMPARE(captions(list), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"5"_s}));
    list.endUpdate();

    QCOMPARE(suspended.size(), 1);
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(captions(list), (QStringList{u"5"_s, u"2"_s, u"1"_s, u"0"_s}));
    QVERIFY(!list.isUpdating());
}

void TestSongList::sortIsStableAndKeepsSelection()
{
    SongList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<SongItem> items;
    for (const auto &[name, path] :
         {std::pair{u"b"_s, u"1"_s}, {u"a"_s, u"2"_s}, {u"b"_s, u"3"_s}, {u"a"_s, u"4"_s}, {u"b"_s, u"5"_s}}) {
        SongItem item = song(name);
        // Equal captions would be indistinguishable after sorting, so the path records the
        // original position.
        item.subItems[SongItem::PathSubItem] = path;
        items.push_back(item);
    }
    list.insertBlock(0, items);
    list.setSelected(2, true); // b/3
    list.setSelected(3, true); // a/4
    list.setSortOrder(byCaption);
    // b1 a2 b3 a4 b5 becomes a2 a4 b1 b3 b5: ties keep their order, and the selected b3 and a4 are
    // found again at rows 3 and 1.
    list.sort();
    QStringList paths;
    for (int row = 0; row < list.count(); ++row)
        paths << list.item(row).path();
    QCOMPARE(paths, (QStringList{u"2"_s, u"4"_s, u"1"_s, u"3"_s, u"5"_s}));
    QCOMPARE(selectedRows(list), (QList<int>{1, 3}));
}

void TestSongList::listWithoutSortOrderOnlyRedraws()
{
    SongList list;
    fill(list, 3);
    // Row 0 gets the highest caption, so an unwanted sort would move it; layoutChanged staying
    // silent confirms that closing the bracket only resumed redrawing.
    list.insert(0, song(u"9"_s));
    QSignalSpy layouts(&list, &SongList::layoutChanged);
    QSignalSpy resumed(&list, &SongList::redrawResumed);
    list.beginUpdate();
    list.selectAll();
    list.endUpdate();
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(layouts.size(), 0);
    QCOMPARE(captions(list).first(), u"9"_s);
    QCOMPARE(list.selectedCount(), 4);
}

void TestSongList::deselectAndDeleteWithNothingSelected()
{
    SongList list;
    fill(list, 3);
    QSignalSpy removed(&list, &SongList::rowsRemoved);
    QSignalSpy selection(list.selectionModel(), &QItemSelectionModel::selectionChanged);
    DeleteSelectedItems(list);
    DeselectAllItems(list);
    QCOMPARE(list.count(), 3);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(selection.size(), 0);
}

void TestSongList::keptCountFollowsEveryChange()
{
    SongList list;
    QItemSelectionModel *selection = list.selectionModel();
    // A left of 1 leaves out the first column, giving rows that are only partly selected.
    const auto rowRange = [&list](int first, int last, int left = 0) {
        return QItemSelection(list.index(first, left), list.index(last, SongList::ColumnCount - 1));
    };
    // Each step changes the selection or the rows the way the windows or the view do.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"scattered rows",
         [&] {
             // The steps share one list, so each starts from what the last one left and their
             // order matters. By the toggle of rows 8 to 12, 10 and 11 are still on and 9 is off,
             // so 10 and 11 go off and 8, 9 and 12 come on.
             fill(list, 40, {3, 9, 10, 11, 30});
         }},
        {"a selected row again", [&] { list.setSelected(10, true); }},
        {"one row off", [&] { list.setSelected(9, false); }},
        {"a row that is not selected, off", [&] { list.setSelected(0, false); }},
        {"cells beside the first column", [&] { selection->select(rowRange(5, 6, 1), QItemSelectionModel::Select); }},
        {"toggled block", [&] { selection->select(rowRange(8, 12), QItemSelectionModel::Toggle); }},
        {"mouse drag, still going",
         [&] {
             // With Current the second call replaces the first instead of adding to it, as when a
             // drag shrinks: rows 23 and 24 drop out again.
             selection->select(rowRange(20, 24), QItemSelectionModel::Select | QItemSelectionModel::Current);
             selection->select(rowRange(20, 22), QItemSelectionModel::Select | QItemSelectionModel::Current);
         }},
        {"rows inserted inside a selected block",
         [&] {
             list.insertBlock(21, {song(u"a"_s), song(u"b"_s)});
         }},
        {"one selected row removed", [&] { list.remove(3); }},
        {"an unselected row removed", [&] { list.remove(0); }},
        {"sorted",
         [&] {
             list.setSortOrder([](const SongItem &a, const SongItem &b) { return -a.caption.compare(b.caption); });
             list.sort();
         }},
        {"the selected rows deleted, many blocks",
         [&] {
             for (int row = 0; row < list.count(); row += 2)
                 list.setSelected(row, true);
             list.removeSelected();
         }},
        {"all", [&] { list.selectAll(); }},
        {"a few removed in blocks",
         [&] {
             list.selectOnly(2, 4);
             list.setSelected(8, true);
             list.removeSelected();
         }},
        {"cleared with rows selected",
         [&] {
             list.selectAll();
             list.clear();
         }},
    };
    for (const auto &[name, step] : steps) {
        step();
        // The count is compared with the number of rows listed after every step, and the message
        // names the step, so a drift is caught where it starts.
        QVERIFY2(list.selectedCount() == int(list.selectedRows().size()),
                 qPrintable(u"%1: kept %2, selected %3"_s.arg(QLatin1StringView(name))
                                .arg(list.selectedCount())
                                .arg(list.selectedRows().size())));
    }
}

void TestSongList::selectOnlyIsOneChange()
{
    SongList list;
    fill(list, 8, {0, 6});
    // Created after fill(), so just the one signal of selectOnly is counted, even though it drops
    // rows 0 and 6 and selects 2 to 4.
    QSignalSpy changes(list.selectionModel(), &QItemSelectionModel::selectionChanged);
    list.selectOnly(2, 4);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(selectedRows(list), (QList<int>{2, 3, 4}));
    QCOMPARE(list.selectedCount(), 3);
    list.selectOnly(5, 4); // an empty block leaves nothing selected
    QCOMPARE(selectedRows(list), QList<int>{});
    QCOMPARE(list.selectedCount(), 0);
}

QTEST_GUILESS_MAIN(TestSongList)
#include "tst_songlist.moc"
