// The song lists as a screen reader sees them, with Qt's accessibility on over the AT-SPI
// bus the fixture starts: a bulk selection change is announced once, for the whole list,
// and the list's accessible table still answers which rows are selected; a move by the
// keys is announced as a drop is.
#include "FakeServices.h"
#include "Forms.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QAccessible>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The update handler is a plain function: it reaches the test's record through these.
QObject *g_watched = nullptr;
QList<QAccessible::Event> *g_selectionEvents = nullptr;

// Records the selection events about the watched list. While it is installed, events stop
// here instead of going on to the bus; the accessible interfaces answer all the same.
void recordSelectionEvents(QAccessibleEvent *event)
{
    static const QList<QAccessible::Event> selectionTypes{QAccessible::Selection, QAccessible::SelectionAdd,
                                                          QAccessible::SelectionRemove, QAccessible::SelectionWithin};
    if (g_selectionEvents && event->object() == g_watched && selectionTypes.contains(event->type()))
        *g_selectionEvents << event->type();
}

QList<int> accessibleSelectedRows(QAccessibleTableInterface *table)
{
    QList<int> rows = table->selectedRows();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selectAllIsAnnouncedOnce();
    void dropIsAnnouncedOnce();
    void keyMoveIsAnnouncedLikeADrop();

private:
    QAccessibleTableInterface *table() const;
    void fill(int count);

    std::unique_ptr<FormsFixture> m_forms;
    QList<QAccessible::Event> m_events;
};

void TestAccessibility::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    // Qt turns accessibility on once it has found the accessibility bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "accessibility is off: no accessibility bus?", 10000);
}

void TestAccessibility::init()
{
    m_forms = std::make_unique<FormsFixture>();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    g_watched = Form1->ListView1;
    g_selectionEvents = &m_events;
    m_events.clear();
    QAccessible::installUpdateHandler(recordSelectionEvents);
}

void TestAccessibility::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
    g_selectionEvents = nullptr;
    g_watched = nullptr;
    m_forms.reset();
}

QAccessibleTableInterface *TestAccessibility::table() const
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(Form1->ListView1);
    return list ? list->tableInterface() : nullptr;
}

void TestAccessibility::fill(int count)
{
    std::vector<SongItem> songs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        songs[size_t(i)].caption = u"s%1"_s.arg(i);
    Form1->songs().insertBlock(0, std::move(songs));
    QCoreApplication::processEvents();
}

void TestAccessibility::selectAllIsAnnouncedOnce()
{
    fill(300);
    QAccessibleTableInterface *list = table();
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 300);

    Form1->EditMenuSelectAllClick();
    QCOMPARE(m_events, QList<QAccessible::Event>{QAccessible::SelectionWithin});
    QCOMPARE(list->selectedRowCount(), 300);
    QCOMPARE(list->selectedCellCount(), 300 * SongList::ColumnCount);
    QAccessibleInterface *cell = list->cellAt(150, SongList::NameColumn);
    QVERIFY(cell);
    QVERIFY(cell->state().selected);
    QCOMPARE(cell->text(QAccessible::Name), u"s150"_s);

    m_events.clear();
    Form1->songs().setSelected(150, false);
    QCOMPARE(m_events, QList<QAccessible::Event>{QAccessible::SelectionWithin});
    QCOMPARE(list->selectedRowCount(), 299);
    QVERIFY(!list->cellAt(150, SongList::NameColumn)->state().selected);

    Form1->EditMenuDeleteClick();
    QCoreApplication::processEvents();
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->selectedRowCount(), 0);
}

void TestAccessibility::dropIsAnnouncedOnce()
{
    fill(4);
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << m_forms->folder.writeWav(u"d%1.wav"_s.arg(i), CdSpec(30));
    const QRect secondRow = Form1->ListView1->visualRect(Form1->songs().index(1, 0));
    Form1->ListView1MouseMove(secondRow.center());
    Form1->WMDropFiles(files);

    QCOMPARE(m_events, QList<QAccessible::Event>{QAccessible::SelectionWithin});
    QCOMPARE(accessibleSelectedRows(table()), (QList<int>{1, 2, 3}));
    QCOMPARE(table()->cellAt(2, SongList::NameColumn)->text(QAccessible::Name), u"d1"_s);
}

void TestAccessibility::keyMoveIsAnnouncedLikeADrop()
{
    for (int i = 0; i < 200; ++i)
        InsertSongItem(Form1->songs(), std::nullopt, m_forms->folder.writeWav(u"k%1.wav"_s.arg(i), CdSpec(30)));
    QCoreApplication::processEvents();
    // A drop of songs within the list: what a screen reader hears then is what it hears from the keys.
    Form1->songs().selectOnly(100, 149);
    m_events.clear();
    Form1->ListView1DragDrop(Form1->ListView1, QPoint(5, 5));
    const QList<QAccessible::Event> byDrop = m_events;

    Form1->songs().selectOnly(10, 59);
    m_events.clear();
    Form1->KeyMoveDownClick();
    // One announcement per change of the selection, not one per song: the songs leave
    // their rows as in the drop, then the moved ones are selected.
    QCOMPARE(byDrop, QList<QAccessible::Event>{QAccessible::SelectionWithin});
    QCOMPARE(m_events, (QList<QAccessible::Event>{QAccessible::SelectionWithin, QAccessible::SelectionWithin}));
    QList<int> moved;
    for (int row = 11; row <= 60; ++row)
        moved << row;
    QCOMPARE(accessibleSelectedRows(table()), moved);
    QCOMPARE(table()->cellAt(11, SongList::NameColumn)->text(QAccessible::Name), u"k110"_s);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
