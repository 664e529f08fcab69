// Select all and delete in the selection window while a screen reader could be listening:
// Qt's accessibility active over a real AT-SPI bus, beside the same commands with it off.
// Needs an X server and a session bus with the accessibility bus launcher on it, e.g.
// those tests/fixtures/xvfb.sh and tests/fixtures/atspi.sh start (see README.md).
#include "FakeServices.h"
#include "SongList.h"
#include "Unit1.h"

#include <QAccessible>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<FormsFixture> &madeForms()
{
    static std::unique_ptr<FormsFixture> fixture;
    return fixture;
}

void showForms()
{
    madeForms() = std::make_unique<FormsFixture>();
    Form1->show();
    QCoreApplication::processEvents();
}

// Songs whose files are never there: the status refresh after a delete finds none quickly.
void listSongs(int count)
{
    std::vector<SongItem> songs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        songs[size_t(i)].caption = u"song %1"_s.arg(i);
        songs[size_t(i)].subItems[SongItem::TimeSubItem] = u"3:00"_s;
    }
    Form1->songs().clear();
    Form1->songs().insertBlock(0, std::move(songs));
    QCoreApplication::processEvents();
}

// Argument 1: accessibility on (the screen reader case) or off (the floor).
bool useAccessibility(benchmark::State &state)
{
    const bool on = state.range(1) != 0;
    QAccessible::setActive(on);
    if (on && !QAccessible::isActive()) {
        state.SkipWithError("accessibility is not active: no X server or no accessibility bus");
        return false;
    }
    return true;
}

void BM_SelectAll(benchmark::State &state)
{
    if (!useAccessibility(state))
        return;
    listSongs(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Form1->songs().deselectAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Form1->EditMenuSelectAllClick();
        QCoreApplication::processEvents();
    }
    if (Form1->songs().selectedCount() != Form1->songs().count())
        state.SkipWithError("not everything was selected");
}

void BM_DeleteAll(benchmark::State &state)
{
    if (!useAccessibility(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        listSongs(int(state.range(0)));
        Form1->EditMenuSelectAllClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Form1->EditMenuDeleteClick();
        QCoreApplication::processEvents();
    }
    if (Form1->songs().count() != 0)
        state.SkipWithError("songs were left");
}

} // namespace

BENCHMARK(BM_SelectAll)
    ->ArgNames({"songs", "a11y"})
    ->ArgsProduct({{2000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DeleteAll)
    ->ArgNames({"songs", "a11y"})
    ->ArgsProduct({{2000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // What a screen reader's presence turns on; the bus itself must be there.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    showForms();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    madeForms().reset(); // the windows go before the application does
    return 0;
}
