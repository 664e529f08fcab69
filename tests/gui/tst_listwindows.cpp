// What both list windows share: moves by drag and drop and by the keys that do the
// same, desktop drops, delete, select all and opening songs with the desktop.
#include "FakeServices.h"
#include "Forms.h"
#include "ListInspection.h"
#include "PathCodec.h"
#include "SongList.h"
#include "SongListView.h"
#include "SpecialFiles.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The centre of a row in the list's client coordinates.
QPoint rowPoint(const SongListView *view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

// The point lies two pixels above the viewport's lower edge. It counts as empty space only while
// the list is too short to reach that edge, so tests using it keep their lists to a few songs.
QPoint belowLastRow(const SongListView *view)
{
    return QPoint(5, view->viewport()->height() - 2);
}

// Takes 0 for Form1, anything else for Form2, which matches the 0 and 1 of the data tables. The
// cast gives both branches of the conditional one common pointer type.
SongListWindow *listWindow(int which)
{
    return which == 0 ? static_cast<SongListWindow *>(Form1) : Form2;
}

// A key pressed in a window's list, with the window active as the user has it.
void press(SongListWindow *window, QKeyCombination key)
{
    window->activateWindow();
    // A failed QVERIFY by default returns from this helper only: the failure is recorded, but the
    // calling test goes on with its next line.
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->ListView1->setFocus();
    QTest::keyClick(window->ListView1, key.key(), key.keyboardModifiers());
}

// Adds the rows to whatever is selected already; nothing is deselected first.
void select(SongList &list, const QList<int> &rows)
{
    for (const int row : rows)
        list.setSelected(row, true);
}

} // namespace

// Each test fills one or both lists with real WAV files, drives a window through its handlers,
// through drag events or through key presses, and then compares captions, selected rows and status
// texts. The slots ending in _data supply the rows for the test of the same name, and Qt Test runs
// that test once per row.
class TestListWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after every test and every data row, so no row sees
    // the songs, files or selection of the one before it.
    void init();
    void cleanup();

    void poolSongsDraggedOntoSecondRow();
    void moveWithinList_data();
    void moveWithinList();
    void vanishedSongLeavesSourceOnly();
    void moveWithNothingSelected();
    void statusRefreshDependsOnSource();
    void desktopDropInsertsAndSelectsAccepted();
    void desktopDropIgnoresRemoteUrls();
    void desktopDropTakesOnlyThisMachinesFiles_data();
    void desktopDropTakesOnlyThisMachinesFiles();
    void desktopDropBlock_data();
    void desktopDropBlock();
    void desktopDropOfAnyNamesPassesFifos();
    void statusRefreshPassesAFifo();
    void selectAllAndDelete();
    void doubleClickOpensSelectedInOrder();
    void doubleClickOpensNamesInAnyBytes();
    void disabledCommandDoesNothing();
    void copyWithoutCurrentRow_data();
    void copyWithoutCurrentRow();
    void altUpDownMoveOneRow_data();
    void altUpDownMoveOneRow();
    void altUpDownCarryTheCurrentRow();
    void altLeftSendsToThePool_data();
    void altLeftSendsToThePool();
    void altRightSendsToTheSelection_data();
    void altRightSendsToTheSelection();
    void keyMovesDropVanishedSongs();
    void f6SwitchesWindows_data();
    void f6SwitchesWindows();

private:
    // Songs named n0, n1, ... in the given list.
    void fill(SongListWindow *window, const QString &prefix, int count);

    // Owns the folder the songs are written to and the fakes that record what was opened. Form1
    // and Form2 are used only between its creation in init and its reset in cleanup.
    std::unique_ptr<FormsFixture> m_forms;
};

// The fixture has to come first, as the forms are used right after it. The windows are really
// shown because the tests ask the lists for row rectangles and send them keys, which need a laid
// out, visible view.
void TestListWindows::init()
{
    m_forms = std::make_unique<FormsFixture>();
    Form1->show();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// Dropping the fixture here rather than in a destructor matters because one TestListWindows object
// serves all the tests.
void TestListWindows::cleanup()
{
    m_forms.reset();
}

// Song i is written as a file of 60 + i seconds, so lengths differ and a total shows which songs
// were counted: three songs last 1:00, 1:01 and 1:02. The files must exist on disk, since several
// tests remove one later. Lists filled in the same test need different prefixes, or the second
// call would write over the files of the first.
void TestListWindows::fill(SongListWindow *window, const QString &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString path = m_forms->folder.writeWav(u"%1%2.wav"_s.arg(prefix).arg(i), CdSpec(60 + i));
        // Songs are inserted with no row given, which puts them at the end, so row i holds the
        // song numbered i in a list that was empty.
        QVERIFY(InsertSongItem(window->songs(), std::nullopt, path));
    }
}

// A drop on a row inserts before that row. Here p1, p3 and p4 go in front of s1, keep their order
// although they were scattered, and leave p0 and p2 behind.
void TestListWindows::poolSongsDraggedOntoSecondRow()
{
    fill(Form1, u"s"_s, 3);
    fill(Form2, u"p"_s, 5);
    for (const int row : {1, 3, 4})
        Form2->songs().setSelected(row, true);

    // The handler belongs to the window that receives the songs; the first argument is the list
    // they come from. Passing a window's own list makes it a move within that list.
    Form1->ListView1DragDrop(Form2->ListView1, rowPoint(Form1->ListView1, 1));

    QCOMPARE(captions(Form1->songs()), (QStringList{u"s0"_s, u"p1"_s, u"p3"_s, u"p4"_s, u"s1"_s, u"s2"_s}));
    QCOMPARE(captions(Form2->songs()), (QStringList{u"p0"_s, u"p2"_s}));
    // Neither list keeps a selection after a drag: the moved songs arrive unselected.
    QCOMPARE(Form1->songs().selectedCount(), 0);
    QCOMPARE(Form2->songs().selectedCount(), 0);
    QCOMPARE(Form1->statusText(1), u"6 Songs"_s);
}

void TestListWindows::moveWithinList_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("dropRow"); // -1: below the last row
    QTest::addColumn<QStringList>("order");
    // Dropping rows 1 and 2 on row 2 aims at a song that is itself being moved. The order must
    // come out unchanged, with no song lost or doubled.
    QTest::newRow("onto one of themselves")
        << QList<int>{1, 2} << 2 << QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s};
    // Rows 0 and 2 are taken out, leaving s1, s3, s4, and then follow at the end as s0, s2.
    QTest::newRow("below the last row") << QList<int>{0, 2} << -1
                                        << QStringList{u"s1"_s, u"s3"_s, u"s4"_s, u"s0"_s, u"s2"_s};
    QTest::newRow("up before the first") << QList<int>{3, 4} << 0
                                         << QStringList{u"s3"_s, u"s4"_s, u"s0"_s, u"s1"_s, u"s2"_s};
}

void TestListWindows::moveWithinList()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, dropRow);
    fill(Form1, u"s"_s, 5);
    for (const int row : selected)
        Form1->songs().setSelected(row, true);
    const QPoint point = dropRow < 0 ? belowLastRow(Form1->ListView1) : rowPoint(Form1->ListView1, dropRow);
    Form1->ListView1DragDrop(Form1->ListView1, point);
    // QTEST compares with the column of that name in the current data row, which is why "order" is
    // not fetched above.
    QTEST(captions(Form1->songs()), "order");
    QCOMPARE(Form1->songs().selectedCount(), 0);
}

// Both p0 and p1 are selected, but the file of p0 is gone by the time of the drop. The move takes
// both out of the pool and adds only p1 to the selection, so a missing file never arrives as a
// song.
void TestListWindows::vanishedSongLeavesSourceOnly()
{
    fill(Form2, u"p"_s, 3);
    Form2->songs().setSelected(0, true);
    Form2->songs().setSelected(1, true);
    // The file goes after the song was listed, so the list still holds the song and only the move
    // can find out.
    QVERIFY(QFile::remove(Form2->songs().item(0).path()));
    Form1->ListView1DragDrop(Form2->ListView1, belowLastRow(Form1->ListView1));
    QCOMPARE(captions(Form1->songs()), QStringList{u"p1"_s});
    QCOMPARE(captions(Form2->songs()), QStringList{u"p2"_s});
}

// An empty selection is a valid drag: no song changes its list and the order stays, in the source
// as in the target.
void TestListWindows::moveWithNothingSelected()
{
    fill(Form1, u"s"_s, 2);
    fill(Form2, u"p"_s, 2);
    Form1->ListView1DragDrop(Form2->ListView1, rowPoint(Form1->ListView1, 0));
    QCOMPARE(captions(Form1->songs()), (QStringList{u"s0"_s, u"s1"_s}));
    QCOMPARE(captions(Form2->songs()), (QStringList{u"p0"_s, u"p1"_s}));
    QCOMPARE(Form1->statusText(1), u"2 Songs"_s); // the refresh still happens
}

// Both drops land in the pool and differ only in their source. The first moves within the pool and
// leaves the status of Form1 alone; the second takes a song from Form1, whose totals then have to
// follow.
void TestListWindows::statusRefreshDependsOnSource()
{
    fill(Form2, u"p"_s, 3);
    Form2->songs().setSelected(0, true);
    Form2->ListView1DragDrop(Form2->ListView1, belowLastRow(Form2->ListView1));
    QCOMPARE(Form1->statusText(1), u"0 Songs"_s); // still the initial text: a pool move refreshes nothing
    // The initial text says "Remain" and a refreshed one says "Remains", so the wording itself
    // shows whether a refresh has run.
    QCOMPARE(Form1->statusText(2), u"00:00 (Remain 74:00)"_s);

    fill(Form1, u"s"_s, 2);
    Form1->songs().setSelected(1, true);
    Form2->ListView1DragDrop(Form1->ListView1, belowLastRow(Form2->ListView1));
    QCOMPARE(Form1->statusText(1), u"1 Songs"_s);
    // Only s0 with its 60 seconds is left, and 74:00 less 1:00 gives 73:00.
    QCOMPARE(Form1->statusText(2), u"1:00 (Remains 73:00)"_s);
    QCOMPARE(Form2->songs().count(), 4);
}

// Sends the whole chain of drag events a desktop would send. Of five files the two mono ones are
// refused; the other three go in before row 1 and become the only selected rows, replacing the
// earlier selection of row 0.
void TestListWindows::desktopDropInsertsAndSelectsAccepted()
{
    fill(Form1, u"s"_s, 3);
    Form1->songs().setSelected(0, true);
    QList<QUrl> urls;
    for (const auto &[name, channels] :
         {std::pair{u"d0"_s, 2}, {u"m1"_s, 1}, {u"d2"_s, 2}, {u"m3"_s, 1}, {u"d4"_s, 2}}) {
        WavSpec spec = CdSpec(30);
        spec.channels = quint16(channels);
        urls << QUrl::fromLocalFile(m_forms->folder.writeWav(name + u".wav"_s, spec));
    }
    // The events keep only a pointer to the mime data, so it has to outlive all three of them.
    QMimeData mime;
    mime.setUrls(urls);
    SongListView *view = Form1->ListView1;
    const QPoint point = rowPoint(view, 1);
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // This event is what sets the place of insertion. The drop below carries a point near the
    // list's top left corner instead, and the songs must still land before row 1.
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QVERIFY(move.isAccepted());
    // The drop's own position is not used: the last pointer position over the list is.
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);

    QCOMPARE(captions(Form1->songs()), (QStringList{u"s0"_s, u"d0"_s, u"d2"_s, u"d4"_s, u"s1"_s, u"s2"_s}));
    QCOMPARE(selectedRows(Form1->songs()), (QList<int>{1, 2, 3}));
    QCOMPARE(Form1->statusText(1), u"6 Songs"_s);
    // The flag must be down again once the drop has been handled.
    QVERIFY(!Form1->Dropping);
}

void TestListWindows::desktopDropBlock_data()
{
    QTest::addColumn<int>("listed");          // songs s0, s1, ... before the drop
    QTest::addColumn<QList<int>>("selected"); // rows selected before the drop
    QTest::addColumn<int>("dropRow");         // -1: below the last row
    QTest::addColumn<QStringList>("dropped"); // names starting with m are mono files, refused
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("selectedAfter");

    // The three accepted files take rows 3, 4 and 5 and push s3 to row 6. The refused files leave
    // no gap between them, and the old selection of rows 0 and 4 is gone.
    QTest::newRow("onto a middle row, some refused")
        << 6 << QList<int>{0, 4} << 3 << QStringList{u"d0"_s, u"m1"_s, u"d2"_s, u"m3"_s, u"d4"_s}
        << QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"d0"_s, u"d2"_s, u"d4"_s, u"s3"_s, u"s4"_s, u"s5"_s}
        << QList<int>{3, 4, 5};
    QTest::newRow("onto the first row, the last file refused")
        << 2 << QList<int>{1} << 0 << QStringList{u"d0"_s, u"d1"_s, u"m2"_s}
        << QStringList{u"d0"_s, u"d1"_s, u"s0"_s, u"s1"_s} << QList<int>{0, 1};
    // The whole list is selected beforehand and the first file is refused, so the block is the
    // single song d1 at row 3.
    QTest::newRow("below the last row") << 3 << QList<int>{0, 1, 2} << -1 << QStringList{u"m0"_s, u"d1"_s}
                                        << QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"d1"_s} << QList<int>{3};
    // With nothing accepted the order stays as it was, but the old selection is cleared all the
    // same.
    QTest::newRow("every file refused") << 3 << QList<int>{0, 2} << 1 << QStringList{u"m0"_s, u"m1"_s}
                                        << QStringList{u"s0"_s, u"s1"_s, u"s2"_s} << QList<int>{};
}

// Calls the drop handler directly with paths, to check that a block of files is inserted and
// selected as a whole: one change of selection for the entire drop, not one for each song.
void TestListWindows::desktopDropBlock()
{
    QFETCH(int, listed);
    QFETCH(QList<int>, selected);
    QFETCH(int, dropRow);
    QFETCH(QStringList, dropped);
    QFETCH(QList<int>, selectedAfter);
    fill(Form1, u"s"_s, listed);
    for (const int row : selected)
        Form1->songs().setSelected(row, true);
    QStringList paths;
    for (const QString &name : dropped) {
        WavSpec spec = CdSpec(30);
        spec.channels = name.startsWith(u'm') ? 1 : 2;
        paths << m_forms->folder.writeWav(name + u".wav"_s, spec);
    }
    SongListView *view = Form1->ListView1;
    // The paths carry no position, so the pointer has to be moved over the list first; the drop
    // uses the last place it was seen.
    Form1->ListView1MouseMove(dropRow < 0 ? belowLastRow(view) : rowPoint(view, dropRow));
    // Rows inserted above selected ones move them with an empty notification: not a change.
    int selectionChanges = 0;
    // The context object of the connection. It is declared after the counter and so destroyed
    // before it, which ends the connection while the counter still exists.
    const QObject counting;
    connect(Form1->songs().selectionModel(), &QItemSelectionModel::selectionChanged, &counting,
            [&selectionChanges](const QItemSelection &selected, const QItemSelection &deselected) {
                // Adds 1 at most per signal, so a signal that both selects the new rows and
                // deselects the old ones counts as one change.
                selectionChanges += !selected.isEmpty() || !deselected.isEmpty();
            });

    Form1->WMDropFiles(paths);

    QTEST(captions(Form1->songs()), "order");
    QCOMPARE(selectedRows(Form1->songs()), selectedAfter);
    QCOMPARE(Form1->songs().selectedCount(), selectedAfter.size());
    // Holds for every data row, because each starts with something selected: even when all files
    // are refused, clearing that selection is the one change.
    QCOMPARE(selectionChanges, 1);
    QCOMPARE(Form1->statusText(1), u"%1 Songs"_s.arg(Form1->songs().count()));
}

// A URL that names no local file is turned down as soon as the drag enters, before there is any
// drop to handle.
void TestListWindows::desktopDropIgnoresRemoteUrls()
{
    QMimeData mime;
    mime.setUrls({QUrl(u"https://example.org/a.wav"_s)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->ListView1->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
}

void TestListWindows::desktopDropTakesOnlyThisMachinesFiles_data()
{
    QTest::addColumn<int>("which");      // 0: the selection, 1: the pool
    QTest::addColumn<QByteArray>("uri"); // %1 stands for the path of a song that is there
    QTest::addColumn<bool>("taken");

    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
    // Only an empty host, localhost or this machine's own name is taken, and a user name rules a
    // URI out even with localhost. In the last form the decoded path has a NUL after the song's
    // name: read as a C string it would end there and name the existing song, so it has to be
    // refused.
    const QList<std::tuple<const char *, QByteArray, bool>> forms{
        {"no host", "file://%1", true},
        {"localhost", "file://localhost%1", true},
        {"this machine's name", "file://" + machine + "%1", true},
        {"another machine", "file://somehost%1", false},
        {"user and password at another machine", "file://user:pw@host%1", false},
        {"user at this machine", "file://user@localhost%1", false},
        {"NUL before an extension", "file://%1%00.txt", false},
    };
    for (const int which : {0, 1}) {
        for (const auto &[name, uri, taken] : forms)
            QTest::addRow("%s, %s", which == 0 ? "selection" : "pool", name) << which << uri << taken;
    }
}

// The song the URI's path names is there, but only a URI naming it on this machine, byte
// for byte, adds it: another machine's file of the same path is another file.
void TestListWindows::desktopDropTakesOnlyThisMachinesFiles()
{
    QFETCH(int, which);
    QFETCH(QByteArray, uri);
    QFETCH(bool, taken);
    SongListWindow *window = listWindow(which);
    // Both files exist on disk, so a refusal below can only come from the form of the URI.
    const QByteArray song = QFile::encodeName(m_forms->folder.writeWav(u"s01.wav"_s, CdSpec(30)));
    const QByteArray other = QFile::encodeName(m_forms->folder.writeWav(u"other.wav"_s, CdSpec(30)));
    const QByteArray line = QByteArray(uri).replace("%1", song.toPercentEncoding("/"));
    // Sets the raw list of URIs instead of QUrl objects, so the window gets exactly these bytes.
    // The drop is sent even when the enter event was refused, which checks that the drop handler
    // makes the same choice by itself.
    const auto drop = [window](const QByteArray &uriList) {
        QMimeData mime;
        mime.setData(u"text/uri-list"_s, uriList);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        return enter.isAccepted();
    };

    QCOMPARE(drop(line + "\r\n"), taken);
    QCOMPARE(captions(window->songs()), taken ? QStringList{u"s01"_s} : QStringList());
    window->songs().clear();
    // One refused URI must not spoil the rest of the drop: the other song is still added, and
    // first, as it comes first in the list.
    drop("file://" + other.toPercentEncoding("/") + "\r\n" + line + "\r\n");
    QCOMPARE(captions(window->songs()), taken ? (QStringList{u"other"_s, u"s01"_s}) : QStringList{u"other"_s});
    // The list was emptied before this drop, so all its songs are newly dropped ones and all must
    // be selected.
    QCOMPARE(selectedRows(window->songs()).size(), window->songs().count());
}

// What a file manager sends for files unpacked from a Japanese archive, with a FIFO
// named like a song among them: the names are taken byte for byte and the FIFO is
// passed by at once.
void TestListWindows::desktopDropOfAnyNamesPassesFifos()
{
    fill(Form1, u"s"_s, 1);
    const QByteArray folder = QFile::encodeName(m_forms->folder.path());
    // The bytes above 0x7F do not form valid UTF-8 here, so these names cannot survive a plain
    // conversion to text and back.
    const QByteArray names[] = {"d0.wav", "\x8B\xC8.wav", "fifo.wav", "a\xFF.wav", "d4.wav"};
    QByteArray uriList;
    for (const QByteArray &name : names) {
        // This name is left free for the FIFO created below.
        if (name != "fifo.wav")
            m_forms->folder.writeWav(DecodePath(name), CdSpec(30));
        const QByteArray path = folder + '/' + name;
        uriList += "file://" + path.toPercentEncoding("/") + "\r\n";
    }
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, so a drop
    // that merely tried to read this one as a song would hang the window.
    const FifoTrap fifo(m_forms->folder.path() + u"/fifo.wav"_s);
    QMimeData mime;
    mime.setData(u"text/uri-list"_s, uriList);
    // Puts the place of insertion on row 0, which is why s0 ends up last.
    Form1->ListView1MouseMove(rowPoint(Form1->ListView1, 0));

    QElapsedTimer clock;
    clock.start();
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY2(!fifo.readerWasStuck(), "the drop waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);

    // A caption shows one replacement character for each byte that cannot be decoded, two for the
    // second file and one for the fourth. The path must still encode to the original bytes, or the
    // file could not be opened again.
    const QString mark = QString(QChar::ReplacementCharacter);
    QCOMPARE(captions(Form1->songs()), (QStringList{u"d0"_s, mark + mark, u"a"_s + mark, u"d4"_s, u"s0"_s}));
    QCOMPARE(EncodePath(Form1->songs().item(1).path()), folder + "/\x8B\xC8.wav");
    QCOMPARE(EncodePath(Form1->songs().item(2).path()), folder + "/a\xFF.wav");
    QCOMPARE(selectedRows(Form1->songs()), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(Form1->statusText(1), u"5 Songs"_s);
    // Four dropped songs of 30 seconds and s0 with 60 make 180 seconds, and 74:00 less 3:00 gives
    // 71:00.
    QCOMPARE(Form1->statusText(2), u"3:00 (Remains 71:00)"_s);
}

// The totals come from the files as they are now. The middle song's file is replaced by a FIFO:
// the song still counts among the three, but its length does not.
void TestListWindows::statusRefreshPassesAFifo()
{
    fill(Form1, u"s"_s, 3); // 1:00, 1:01, 1:02
    // The path has to be free before the FIFO can take it.
    QVERIFY(QFile::remove(Form1->songs().item(1).path()));
    const FifoTrap fifo(Form1->songs().item(1).path());
    QElapsedTimer clock;
    clock.start();
    Form1->UpdateStatusBar();
    QVERIFY2(!fifo.readerWasStuck(), "the status refresh waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(Form1->statusText(1), u"3 Songs"_s);
    // 60 and 62 seconds make 2:02, and 74:00 less that gives 71:58.
    QCOMPARE(Form1->statusText(2), u"2:02 (Remains 71:58)"_s);
}

void TestListWindows::selectAllAndDelete()
{
    fill(Form2, u"p"_s, 4);
    Form2->EditMenuSelectAllClick();
    QCOMPARE(Form2->songs().selectedCount(), 4);
    // Taking row 2 out again leaves rows 0, 1 and 3 to delete, so the deletion has to cope with a
    // gap in the selection.
    Form2->songs().setSelected(2, false);
    Form2->EditMenuDeleteClick();
    QCOMPARE(captions(Form2->songs()), QStringList{u"p2"_s});
    QCOMPARE(Form1->statusText(1), u"0 Songs"_s); // deleting in the pool refreshes nothing

    fill(Form1, u"s"_s, 2);
    Form1->songs().setSelected(0, true);
    Form1->EditMenuDeleteClick();
    QCOMPARE(Form1->statusText(1), u"1 Songs"_s);

    Form2->songs().clear();
    Form2->EditMenuSelectAllClick(); // an empty list: nothing happens
    QCOMPARE(Form2->songs().selectedCount(), 0);
}

void TestListWindows::doubleClickOpensSelectedInOrder()
{
    fill(Form1, u"s"_s, 6);
    // Selected in the order 4, 0, 2, 5, yet opened in list order, whatever order the rows were
    // picked in.
    for (const int row : {4, 0, 2, 5})
        Form1->songs().setSelected(row, true);
    Form1->ListView1DblClick();
    QList<QUrl> expected;
    for (const int row : {0, 2, 4, 5})
        expected << QUrl::fromLocalFile(Form1->songs().item(row).path());
    QCOMPARE(m_forms->fakes.shell.opened, expected);

    // Emptied so that the last check sees only what the second double click opens, which is
    // nothing when no song is selected.
    m_forms->fakes.shell.opened.clear();
    Form1->songs().deselectAll();
    Form1->ListView1DblClick();
    QVERIFY(m_forms->fakes.shell.opened.isEmpty());
}

// The desktop is handed the file's exact bytes, percent-encoded, whatever its name.
void TestListWindows::doubleClickOpensNamesInAnyBytes()
{
    // The space has to be encoded too, and it ends the hex escape before it: an "a" directly after
    // \xC8 would be read as another hex digit.
    const QByteArray name = "\x8B\xC8 a\xFF.wav";
    const QByteArray path = QFile::encodeName(m_forms->folder.path()) + '/' + name;
    m_forms->folder.writeWav(DecodePath(name), CdSpec(10));
    QVERIFY(InsertSongItem(Form1->songs(), std::nullopt, DecodePath(path)));
    Form1->songs().setSelected(0, true);
    Form1->ListView1DblClick();
    QCOMPARE(m_forms->fakes.shell.opened.size(), 1);
    QCOMPARE(m_forms->fakes.shell.opened.constFirst().toEncoded(), "file://" + path.toPercentEncoding("/"));
}

void TestListWindows::disabledCommandDoesNothing()
{
    fill(Form1, u"s"_s, 3);
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->ListView1->setFocus();
    // The delete command is enabled or disabled by the idle handler, not at the moment the
    // selection changes. The test calls it by hand to control when the command catches up.
    Form1->ApplicationIdle(); // nothing selected: delete disabled
    QVERIFY(!Form1->EditMenuDelete->isEnabled());
    // Select and press Del before the idle handler has caught up: still disabled.
    Form1->songs().setSelected(1, true);
    // The shortcut of a disabled action does not fire, so all three songs stay although one is
    // selected.
    QTest::keyClick(Form1->ListView1, Qt::Key_Delete);
    QCOMPARE(Form1->songs().count(), 3);
    Form1->ApplicationIdle();
    QVERIFY(Form1->EditMenuDelete->isEnabled());
    QTest::keyClick(Form1->ListView1, Qt::Key_Delete);
    QCOMPARE(captions(Form1->songs()), (QStringList{u"s0"_s, u"s2"_s}));
}

void TestListWindows::copyWithoutCurrentRow_data()
{
    QTest::addColumn<int>("window"); // 0: the selection, 1: the pool
    QTest::addColumn<int>("songs");
    QTest::newRow("empty selection") << 0 << 0;
    QTest::newRow("empty pool") << 1 << 0;
    QTest::newRow("selection, no current row") << 0 << 3;
    QTest::newRow("pool, no current row") << 1 << 3;
}

// Ctrl+C with no current row asks the list for no cell: a view asking anyway hands the
// list an index of no row, which the list reports.
void TestListWindows::copyWithoutCurrentRow()
{
    QFETCH(int, window);
    QFETCH(int, songs);
    SongListWindow *shown = listWindow(window);
    fill(shown, u"c"_s, songs);
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    shown->ListView1->setFocus();
    // Has to follow setFocus, because a Qt item view that gains focus without a current row may
    // pick one itself.
    shown->ListView1->selectionModel()->clearCurrentIndex();
    // Must be set before the key is pressed: only warnings issued from here on fail the test.
    QTest::failOnWarning(QRegularExpression(u"QModelIndex.* is not valid"_s));
    QTest::keyClick(shown->ListView1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(shown->songs().count(), songs);
}

void TestListWindows::altUpDownMoveOneRow_data()
{
    QTest::addColumn<int>("window"); // 0: the selection, 1: the pool
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    const QKeyCombination up(Qt::AltModifier, Qt::Key_Up);
    const QKeyCombination down(Qt::AltModifier, Qt::Key_Down);
    const QStringList unchanged{u"s0"_s, u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s};
    // The same ten cases run against both windows, since the keys have to work alike in each.
    for (const int window : {0, 1}) {
        const char *name = window == 0 ? "selection" : "pool";
        // The return type is spelled out because plain auto would drop the reference and try to
        // copy the row, while the values have to be streamed into the row itself.
        const auto row = [name](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name, what); };
        // A block that already touches the top stays where it is and keeps its selection; it does
        // not wrap round to the bottom.
        row("up, at the top") << window << up << QList<int>{0, 1} << unchanged << QList<int>{0, 1};
        // Down puts the block after the row below its last song. Here that is s2 in row 2, so s0
        // and s1 end in rows 1 and 2, still selected, unlike after a drag.
        row("down, at the top") << window << down << QList<int>{0, 1}
                                << QStringList{u"s2"_s, u"s0"_s, u"s1"_s, u"s3"_s, u"s4"_s} << QList<int>{1, 2};
        row("up, in the middle") << window << up << QList<int>{2}
                                 << QStringList{u"s0"_s, u"s2"_s, u"s1"_s, u"s3"_s, u"s4"_s} << QList<int>{1};
        row("down, in the middle") << window << down << QList<int>{2}
                                   << QStringList{u"s0"_s, u"s1"_s, u"s3"_s, u"s2"_s, u"s4"_s} << QList<int>{3};
        row("up, at the bottom") << window << up << QList<int>{3, 4}
                                 << QStringList{u"s0"_s, u"s1"_s, u"s3"_s, u"s4"_s, u"s2"_s} << QList<int>{2, 3};
        row("down, at the bottom") << window << down << QList<int>{3, 4} << unchanged << QList<int>{3, 4};
        // Scattered songs move as a drop of them moves them: gathered, in their order.
        row("up, scattered") << window << up << QList<int>{1, 3}
                             << QStringList{u"s1"_s, u"s3"_s, u"s0"_s, u"s2"_s, u"s4"_s} << QList<int>{0, 1};
        // The last selected row is 3, so the block goes after row 4: s0, s2, s4 stay in order and
        // s1, s3 follow.
        row("down, scattered") << window << down << QList<int>{1, 3}
                               << QStringList{u"s0"_s, u"s2"_s, u"s4"_s, u"s1"_s, u"s3"_s} << QList<int>{3, 4};
        row("up, none selected") << window << up << QList<int>{} << unchanged << QList<int>{};
        row("down, none selected") << window << down << QList<int>{} << unchanged << QList<int>{};
    }
}

void TestListWindows::altUpDownMoveOneRow()
{
    QFETCH(int, window);
    QFETCH(QKeyCombination, key);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, selectedAfter);
    SongListWindow *list = listWindow(window);
    fill(list, u"s"_s, 5);
    // The window not under test gets two songs as well, to show that moving rows in one list
    // leaves the other alone.
    SongListWindow *other = listWindow(1 - window);
    fill(other, u"other"_s, 2);
    select(list->songs(), selected);

    press(list, key);

    QTEST(captions(list->songs()), "order");
    QCOMPARE(selectedRows(list->songs()), selectedAfter);
    QCOMPARE(list->songs().selectedCount(), selectedAfter.size());
    QCOMPARE(other->songs().count(), 2);
    QVERIFY(QApplication::activeWindow() == list);
    // The menus are as they were: the keys are the windows' own.
    for (const QAction *command : list->findChildren<QAction *>()) {
        // An action is associated with each widget it was added to, so one that also sat in a menu
        // would list more than the window here.
        if (command->shortcut() == QKeySequence(key))
            QVERIFY(command->associatedObjects() == QObjectList{list});
    }
}

// Moving on with the keys goes on from the moved songs.
void TestListWindows::altUpDownCarryTheCurrentRow()
{
    fill(Form1, u"s"_s, 6);
    // Rows 1 and 2 are both selected and row 2 is made current; the Select flag adds row 2 and
    // keeps row 1.
    Form1->songs().setSelected(1, true);
    Form1->songs().selectionModel()->setCurrentIndex(Form1->songs().index(2, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    press(Form1, QKeyCombination(Qt::AltModifier, Qt::Key_Down));
    // The first press gives s0, s3, s1, s2, s4, s5 and the second moves the pair past s4. This
    // works only if the first press left the moved songs selected.
    press(Form1, QKeyCombination(Qt::AltModifier, Qt::Key_Down));
    QCOMPARE(captions(Form1->songs()), (QStringList{u"s0"_s, u"s3"_s, u"s4"_s, u"s1"_s, u"s2"_s, u"s5"_s}));
    QCOMPARE(selectedRows(Form1->songs()), (QList<int>{3, 4}));
    QCOMPARE(Form1->ListView1->currentIndex().row(), 4);
    // A plain Down starts from the current row. It reaches row 5 only because the current row went
    // along with s2 to row 4.
    QTest::keyClick(Form1->ListView1, Qt::Key_Down);
    QCOMPARE(selectedRows(Form1->songs()), QList<int>{5});
}

// Songs sent with Alt+Left go to the end of the pool in list order, however scattered they were.
void TestListWindows::altLeftSendsToThePool_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("pool");
    QTest::newRow("top") << QList<int>{0, 1} << QStringList{u"s2"_s, u"s3"_s, u"s4"_s}
                         << QStringList{u"p0"_s, u"p1"_s, u"p2"_s, u"s0"_s, u"s1"_s};
    QTest::newRow("middle") << QList<int>{2} << QStringList{u"s0"_s, u"s1"_s, u"s3"_s, u"s4"_s}
                            << QStringList{u"p0"_s, u"p1"_s, u"p2"_s, u"s2"_s};
    QTest::newRow("bottom") << QList<int>{4} << QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"s3"_s}
                            << QStringList{u"p0"_s, u"p1"_s, u"p2"_s, u"s4"_s};
    QTest::newRow("scattered") << QList<int>{0, 2, 4} << QStringList{u"s1"_s, u"s3"_s}
                               << QStringList{u"p0"_s, u"p1"_s, u"p2"_s, u"s0"_s, u"s2"_s, u"s4"_s};
    QTest::newRow("none selected") << QList<int>{} << QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s}
                                   << QStringList{u"p0"_s, u"p1"_s, u"p2"_s};
}

void TestListWindows::altLeftSendsToThePool()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, selection);
    fill(Form1, u"s"_s, 5);
    fill(Form2, u"p"_s, 3);
    Form2->songs().setSelected(1, true);
    // Brings the count up to the five songs, so the data row with nothing selected can expect "5
    // Songs" whether or not the key itself refreshes.
    Form1->UpdateStatusBar();
    select(Form1->songs(), selected);

    press(Form1, QKeyCombination(Qt::AltModifier, Qt::Key_Left));

    QCOMPARE(captions(Form1->songs()), selection);
    QTEST(captions(Form2->songs()), "pool");
    QCOMPARE(Form1->songs().selectedCount(), 0);
    QCOMPARE(selectedRows(Form2->songs()), QList<int>{1}); // as after a drop: the pool's own selection stays
    QCOMPARE(Form1->statusText(TForm1::SongCountPanel), u"%1 Songs"_s.arg(selection.size()));
}

void TestListWindows::altRightSendsToTheSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current"); // the selection's current row; -1: none
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<QStringList>("pool");
    const QStringList wholePool{u"p0"_s, u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s};
    // Songs go in before the current row of the selection: with s1 current, p0 and p1 take rows 1
    // and 2 and s1 moves to row 3.
    QTest::newRow("top, before the current row")
        << QList<int>{0, 1} << 1 << QStringList{u"s0"_s, u"p0"_s, u"p1"_s, u"s1"_s, u"s2"_s} << QList<int>{1, 2}
        << QStringList{u"p2"_s, u"p3"_s, u"p4"_s};
    // Without a current row the song goes to the end, here to row 3.
    QTest::newRow("middle, no current row") << QList<int>{2} << -1 << QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"p2"_s}
                                            << QList<int>{3} << QStringList{u"p0"_s, u"p1"_s, u"p3"_s, u"p4"_s};
    QTest::newRow("bottom, before the first row")
        << QList<int>{4} << 0 << QStringList{u"p4"_s, u"s0"_s, u"s1"_s, u"s2"_s} << QList<int>{0}
        << QStringList{u"p0"_s, u"p1"_s, u"p2"_s, u"p3"_s};
    QTest::newRow("scattered, before the last row")
        << QList<int>{0, 2, 4} << 2 << QStringList{u"s0"_s, u"s1"_s, u"p0"_s, u"p2"_s, u"p4"_s, u"s2"_s}
        << QList<int>{2, 3, 4} << QStringList{u"p1"_s, u"p3"_s};
    // Nothing is sent, so the selected row 0 of the receiving list stays selected. In the other
    // cases the songs that arrive replace it.
    QTest::newRow("none selected") << QList<int>{} << 1 << QStringList{u"s0"_s, u"s1"_s, u"s2"_s} << QList<int>{0}
                                   << wholePool;
}

void TestListWindows::altRightSendsToTheSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QStringList, selection);
    QFETCH(QList<int>, selectedAfter);
    fill(Form1, u"s"_s, 3);
    fill(Form2, u"p"_s, 5);
    // Row 0 is selected beforehand so that the test can tell a replaced selection from one that
    // was merely added to.
    Form1->songs().setSelected(0, true);
    Form1->UpdateStatusBar();
    // NoUpdate moves the current row without touching the selection, which keeps the two apart:
    // row 0 is selected while another row may be current.
    if (current >= 0)
        Form1->songs().selectionModel()->setCurrentIndex(Form1->songs().index(current, 0),
                                                         QItemSelectionModel::NoUpdate);
    select(Form2->songs(), selected);

    press(Form2, QKeyCombination(Qt::AltModifier, Qt::Key_Right));

    QCOMPARE(captions(Form1->songs()), selection);
    QCOMPARE(selectedRows(Form1->songs()), selectedAfter);
    QTEST(captions(Form2->songs()), "pool");
    QCOMPARE(Form2->songs().selectedCount(), 0);
    QCOMPARE(Form1->statusText(TForm1::SongCountPanel), u"%1 Songs"_s.arg(selection.size()));
    if (current >= 0) // still the same song: the next songs sent go after these
        QCOMPARE(Form1->songs().item(Form1->ListView1->currentIndex().row()).caption, u"s%1"_s.arg(current));
}

// A song whose file has gone leaves its list and reaches no other, and the totals follow.
void TestListWindows::keyMovesDropVanishedSongs()
{
    fill(Form1, u"s"_s, 3);
    fill(Form2, u"p"_s, 3);
    Form1->UpdateStatusBar();
    select(Form1->songs(), {0, 1});
    QVERIFY(QFile::remove(Form1->songs().item(0).path()));
    // Of s0 and s1 only s1 still has its file. The pair moves past s2, s0 drops out on the way,
    // and s1 is left selected in row 1.
    press(Form1, QKeyCombination(Qt::AltModifier, Qt::Key_Down));
    QCOMPARE(captions(Form1->songs()), (QStringList{u"s2"_s, u"s1"_s}));
    QCOMPARE(selectedRows(Form1->songs()), QList<int>{1});
    QCOMPARE(Form1->statusText(TForm1::SongCountPanel), u"2 Songs"_s);

    select(Form2->songs(), {1, 2});
    QVERIFY(QFile::remove(Form2->songs().item(2).path()));
    press(Form2, QKeyCombination(Qt::AltModifier, Qt::Key_Right));
    QCOMPARE(captions(Form2->songs()), QStringList{u"p0"_s});
    // Two songs were left in the selection and only p1 joins them, since the file of p2 is gone.
    QCOMPARE(Form1->songs().count(), 3);
    QCOMPARE(Form1->statusText(TForm1::SongCountPanel), u"3 Songs"_s);
}

void TestListWindows::f6SwitchesWindows_data()
{
    QTest::addColumn<bool>("poolHidden");
    QTest::newRow("pool shown") << false;
    QTest::newRow("pool hidden") << true;
}

void TestListWindows::f6SwitchesWindows()
{
    QFETCH(bool, poolHidden);
    press(Form1, QKeyCombination(Qt::Key_F6));
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    // The focus has to land in the list and not just in the window, so that the next key already
    // works on the songs.
    QCOMPARE(QApplication::focusWidget(), Form2->ListView1);

    press(Form2, QKeyCombination(Qt::Key_F6));
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(QApplication::focusWidget(), Form1->ListView1);

    // F6 must also bring back a pool window that was closed: it has to show it before it can
    // activate it.
    if (poolHidden) {
        Form2->hide();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    QTest::keyClick(Form1->ListView1, Qt::Key_F6);
    QVERIFY(Form2->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QCOMPARE(QApplication::focusWidget(), Form2->ListView1);
}

// Provides a main function that creates the application object and runs the test slots. The moc
// output is included after it because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
