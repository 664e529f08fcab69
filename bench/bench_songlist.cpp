// Bulk operations on a pool of 100,000 songs shown in a list view, beside the same work on
// a plain vector.
#include "ShownList.h"
#include "SongList.h"
#include "Unit6.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// PoolSize / MovedRows is the step between selected rows in both move benchmarks, here 100000 /
// 10000 = 10, so keep PoolSize a multiple of MovedRows when changing either.
constexpr int PoolSize = 100000;
constexpr int MovedRows = 10000;

// A 44-byte CD-format header claiming `dataSize` bytes of audio.
QByteArray cdHeader(quint32 dataSize)
{
    // Starting from zeros matters: the RIFF size at offset 4 is not filled in below and stays 0.
    QByteArray header(44, '\0');
    char *p = header.data();
    memcpy(p, "RIFF", 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(2, p + 22);
    qToLittleEndian<quint32>(44100, p + 24);
    // Bytes per second: 44100 frames of 2 channels at 2 bytes each, which is 176400.
    qToLittleEndian<quint32>(176400, p + 28);
    qToLittleEndian<quint16>(4, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, p + 40);
    return header;
}

// A few hundred real files that the songs point at, so moves probe real headers.
const QStringList &songFiles()
{
    // Static, so the files stay on disk for every benchmark and are removed when the program
    // exits.
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList paths;
        for (int i = 0; i < 200; ++i) {
            const QString path = QDir(dir.path()).filePath(u"song %1.wav"_s.arg(i));
            QFile file(path);
            // The data as zeros that take no room: a song is measured at what its file holds.
            const quint32 dataSize = quint32(176400 * (60 + i));
            // After the header is written, resize() extends the file to its claimed length. Song 0
            // claims 60 seconds, 10,584,000 bytes, and song 199 claims 259 seconds, 45,687,600
            // bytes.
            if (!file.open(QIODevice::WriteOnly) || file.write(cdHeader(dataSize)) != 44 || !file.resize(44 + dataSize))
                qFatal("cannot write %s", qPrintable(path));
            paths << path;
        }
        return paths;
    }();
    return files;
}

std::vector<SongItem> songItems(int count)
{
    std::vector<SongItem> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The files are reused in turn: item 200 points at the same file as item 0, so each file
        // backs 500 of 100,000 songs.
        const QString &path = songFiles()[i % songFiles().size()];
        // The result is dereferenced without a check, so every file from songFiles() has to probe
        // as a song.
        items.push_back(*ProbeSongItem(path));
    }
    return items;
}

void BM_AppendOneByOne(benchmark::State &state)
{
    const auto items = songItems(PoolSize);
    ShownList shown;
    SongList &list = shown.songs();
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
        for (const SongItem &item : items)
            list.append(item);
        QCoreApplication::processEvents(); // the view takes in the new rows
    }
}
BENCHMARK(BM_AppendOneByOne)->Unit(benchmark::kMillisecond);

void BM_VectorAppend(benchmark::State &state)
{
    const auto items = songItems(PoolSize);
    for (auto _ : state) {
        // Made inside the timed loop without a reserve, so the regrowth while appending and the
        // destruction of the items both count.
        std::vector<SongItem> list;
        for (const SongItem &item : items)
            list.push_back(item);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_VectorAppend)->Unit(benchmark::kMillisecond);

void BM_SelectAllAndDelete(benchmark::State &state)
{
    const auto items = songItems(PoolSize);
    ShownList shown;
    SongList &list = shown.songs();
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        list.insertBlock(0, items);
        // The view handles the insertion while the clock is stopped, so that only selecting and
        // deleting are timed.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        list.selectAll();
        DeleteSelectedItems(list);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SelectAllAndDelete)->Unit(benchmark::kMillisecond);

void BM_VectorClear(benchmark::State &state)
{
    const auto items = songItems(PoolSize);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SongItem> list = items;
        state.ResumeTiming();
        // Destroys the 100,000 items but keeps the capacity; the buffer itself is freed at the end
        // of the iteration, still on the clock.
        list.clear();
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_VectorClear)->Unit(benchmark::kMillisecond);

// Every tenth row selected, dropped near the top of the same list.
void BM_MoveWithinList(benchmark::State &state)
{
    const auto items = songItems(PoolSize);
    ShownList shown;
    SongList &list = shown.songs();
    for (auto _ : state) {
        state.PauseTiming();
        shown.reset();
        list.insertBlock(0, items);
        QItemSelection every10th;
        // Picks rows 5, 15, 25 and so on to 99995, 10,000 separate one-row ranges across all
        // columns.
        for (int row = 5; row < PoolSize; row += PoolSize / MovedRows)
            every10th.select(list.index(row, 0), list.index(row, SongList::ColumnCount - 1));
        // One call with the whole selection, so the selection model does not handle 10,000
        // separate changes.
        list.selectionModel()->select(every10th, QItemSelectionModel::Select);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        list.beginUpdate();
        // Row 3 lies above the first selected row, 5, so every moved song travels upwards and no
        // selected row precedes the drop point.
        MoveSelectedItems(list, list, 3);
        list.endUpdate();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MoveWithinList)->Unit(benchmark::kMillisecond);

// The floor: the same rows copied and erased on a vector, with the same probes.
void BM_VectorMoveWithinList(benchmark::State &state)
{
    const auto items = songItems(PoolSize);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SongItem> list = items;
        state.ResumeTiming();
        std::vector<SongItem> moved;
        std::vector<SongItem> kept;
        // Room for all 100,000 rows, so inserting the 10,000 moved ones into the 90,000 kept needs
        // no reallocation.
        kept.reserve(list.size());
        for (size_t row = 0; row < list.size(); ++row) {
            // Matches the rows that BM_MoveWithinList selects; testing row >= 5 first keeps the
            // unsigned subtraction from wrapping.
            if (row >= 5 && (row - 5) % (PoolSize / MovedRows) == 0)
                moved.push_back(*ProbeSongItem(list[row].path()));
            else
                kept.push_back(std::move(list[row]));
        }
        // Rows 0 to 2 are always kept, so position 3 here is the same place as row 3 in the list.
        kept.insert(kept.begin() + 3, moved.begin(), moved.end());
        benchmark::DoNotOptimize(kept.size());
    }
}
BENCHMARK(BM_VectorMoveWithinList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is constructed, because that is when Qt reads the platform
    // variable.
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
