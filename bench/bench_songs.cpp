// Probing and totalling songs, each beside the cost of the bare file reads they need.
#include "ShownList.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Real songs are megabytes long: give each file more than the 256 bytes a probe reads.
WavSpec withData(WavSpec spec)
{
    spec.actualData = 1024;
    return spec;
}

// `count` CD-format songs in a temporary folder, made once per size and kept for the run.
struct SongFiles
{
    WavFolder folder;
    QStringList paths;
    std::vector<std::string> nativePaths;

    explicit SongFiles(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString path = folder.writeWav(u"song%1.wav"_s.arg(i), withData(CdSpec(180 + quint32(i % 120), 1)));
            paths << path;
            nativePaths.push_back(QFile::encodeName(path).toStdString());
        }
    }
};

const SongFiles &songFiles(int count)
{
    static std::map<int, std::unique_ptr<SongFiles>> made;
    auto &files = made[count];
    if (!files)
        files = std::make_unique<SongFiles>(count);
    return *files;
}

// The floor: what the operating system charges for the reads a probe must make.
void BM_RawOpenReadClose(benchmark::State &state)
{
    const SongFiles &files = songFiles(int(state.range(0)));
    char header[256];
    for (auto _ : state) {
        for (const std::string &path : files.nativePaths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, header, sizeof header));
            ::close(fd);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Into a list as the windows have it: shown in its view, with the view's selection
// model attached. The view takes in the new rows before the clock stops.
void BM_InsertSongItem(benchmark::State &state)
{
    const SongFiles &files = songFiles(int(state.range(0)));
    ShownList shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
        for (const QString &path : files.paths)
            benchmark::DoNotOptimize(InsertSongItem(shown.songs(), std::nullopt, path));
        QCoreApplication::processEvents(); // the view takes in the new rows
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TotalSongs(benchmark::State &state)
{
    const SongFiles &files = songFiles(int(state.range(0)));
    SongList list;
    for (const QString &path : files.paths)
        InsertSongItem(list, std::nullopt, path);
    for (auto _ : state)
        benchmark::DoNotOptimize(TotalSongs(list));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

constexpr int SongCounts[] = {99, 10000};

BENCHMARK(BM_RawOpenReadClose)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertSongItem)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TotalSongs)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Write every file and let the writes settle before anything is timed, so the
    // first benchmark does not pay for the others' set-up.
    for (const int count : SongCounts)
        songFiles(count);
    ::sync();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
