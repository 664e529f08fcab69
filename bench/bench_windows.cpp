// The list windows' handlers on shown windows: a desktop drop through the window's own drop
// handler beside adding the same files with File > 追加, and the idle handler that keeps
// the commands' enabled states with a large selection.
#include "FakeServices.h"
#include "ShownList.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit6.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int MostDropped = 8000;
constexpr int SongsBefore = 20; // the list the files are dropped onto
constexpr int DropRow = 10;

std::unique_ptr<FormsFixture> &madeForms()
{
    static std::unique_ptr<FormsFixture> fixture;
    return fixture;
}

// The six windows over fake services, the selection window shown, until the run ends.
FormsFixture &forms()
{
    std::unique_ptr<FormsFixture> &fixture = madeForms();
    if (!fixture) {
        fixture = std::make_unique<FormsFixture>();
        Form1->show();
        QCoreApplication::processEvents();
    }
    return *fixture;
}

// CD-format songs with a little more than the header a probe reads; the first ones are
// also the songs already listed.
const QStringList &songFiles()
{
    static const QStringList paths = [] {
        QStringList made;
        for (int i = 0; i < MostDropped; ++i) {
            WavSpec spec = CdSpec(180 + quint32(i % 120));
            spec.actualData = 1024;
            made << forms().folder.writeWav(u"song%1.wav"_s.arg(i), spec);
        }
        return made;
    }();
    return paths;
}

// Back to the same few songs before each drop or add, none selected.
void resetSelection()
{
    SongList &list = Form1->songs();
    list.clear();
    for (const QString &path : songFiles().first(SongsBefore))
        InsertSongItem(list, std::nullopt, path);
    QCoreApplication::processEvents();
}

QPoint rowCentre(const SongListView &view, int row)
{
    return view.visualRect(view.model()->index(row, 0)).center();
}

// What the desktop does: the drag enters the list, moves over a row and drops there.
void dropUrls(SongListView &view, const QList<QUrl> &urls, QPoint point)
{
    QMimeData mime;
    mime.setUrls(urls);
    QWidget *target = view.viewport();
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void countPerFile(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_file"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DropFiles(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<QUrl> urls;
    for (const QString &path : songFiles().first(count))
        urls << QUrl::fromLocalFile(path);
    SongListView &view = *Form1->ListView1;
    for (auto _ : state) {
        state.PauseTiming();
        resetSelection();
        const QPoint onRow = rowCentre(view, DropRow);
        state.ResumeTiming();
        dropUrls(view, urls, onRow);
        QCoreApplication::processEvents(); // the view takes in the rows and the selection
    }
    if (Form1->songs().count() != SongsBefore + count || Form1->songs().selectedCount() != count)
        state.SkipWithError("the drop did not list and select every file");
    countPerFile(state);
}

// The floor: the same files through File > 追加, which appends them one by one with the
// redraw suspended and selects nothing; the status bar is refreshed in both.
void BM_AddFiles(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QStringList paths = songFiles().first(count);
    for (auto _ : state) {
        state.PauseTiming();
        resetSelection();
        forms().fakes.dialogs.openAnswers.push_back(paths);
        state.ResumeTiming();
        Form1->FileMenuAddClick();
        QCoreApplication::processEvents();
    }
    if (Form1->songs().count() != SongsBefore + count)
        state.SkipWithError("the add did not list every file");
    countPerFile(state);
}

// Songs that are never read: only their count and selection matter here.
std::vector<SongItem> unreadSongs(int count)
{
    std::vector<SongItem> songs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        songs[size_t(i)].caption = QString::number(i);
    return songs;
}

// Every tenth row selected, as one change.
void selectEveryTenth(SongList &list)
{
    QItemSelection rows;
    for (int row = 5; row < list.count(); row += 10)
        rows.select(list.index(row, 0), list.index(row, SongList::ColumnCount - 1));
    list.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

// One wake of the event loop with both lists holding N songs, a tenth of them selected
// in scattered rows.
void BM_ApplicationIdle(benchmark::State &state)
{
    forms();
    for (SongList *list : {&Form1->songs(), &Form2->songs()}) {
        list->clear();
        list->insertBlock(0, unreadSongs(int(state.range(0))));
        selectEveryTenth(*list);
    }
    QCoreApplication::processEvents();
    for (auto _ : state)
        Form1->ApplicationIdle();
    if (Form1->songs().selectedCount() != int(state.range(0) / 10))
        state.SkipWithError("the selection is not what it should be");
    for (SongList *list : {&Form1->songs(), &Form2->songs()})
        list->clear();
}

// The floor: the same commands set to the states they already have.
void BM_IdleFloor(benchmark::State &state)
{
    forms();
    const QList<QAction *> commands{Form1->FileMenuSaveAs, Form1->EditMenuSelectAll, Form1->PlayMenuPlay,
                                    Form1->PopupMenuPlay,  Form1->EditMenuDelete,    Form1->ViewMenuInfo,
                                    Form1->PopupMenuInfo,  Form2->EditMenuSelectAll, Form2->EditMenuDelete,
                                    Form2->ViewMenuInfo,   Form2->PopupMenuInfo};
    for (auto _ : state) {
        for (QAction *command : commands)
            command->setEnabled(true);
    }
}

} // namespace

BENCHMARK(BM_DropFiles)->Arg(1000)->Arg(4000)->Arg(MostDropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFiles)->Arg(1000)->Arg(4000)->Arg(MostDropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplicationIdle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFloor)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    songFiles(); // written before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    madeForms().reset(); // the windows go before the application does
    return 0;
}
