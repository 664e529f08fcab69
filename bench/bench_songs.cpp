// Probing and totalling songs, each beside the same work done the plainest way.
#include "ShownList.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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

// A reference below the floors: what the system charges for the reads alone, without
// the regular-file check.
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

// The header fields a song's row needs, read the plainest way: a non-blocking open that
// only goes on for a regular file, one read, a close, the fields at their usual offsets.
struct PlainHeader
{
    quint32 byteRate = 0;
    quint32 dataSize = 0;
};

std::optional<PlainHeader> readPlainHeader(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status
    { };
    unsigned char header[256];
    const bool complete = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                          && ::read(fd, header, sizeof header) >= 44;
    ::close(fd);
    if (!complete || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVEfmt ", 8) != 0
        || qFromLittleEndian<quint16>(header + 22) != 2 || qFromLittleEndian<quint32>(header + 24) != 44100)
        return std::nullopt;
    return PlainHeader{qFromLittleEndian<quint32>(header + 28), qFromLittleEndian<quint32>(header + 40)};
}

// The floor of TotalSongs: from the same paths as the list holds, the checked reads and
// the sums.
void BM_CheckedReadFloor(benchmark::State &state)
{
    const SongFiles &files = songFiles(int(state.range(0)));
    for (auto _ : state) {
        quint64 seconds = 0;
        quint64 bytes = 0;
        for (const QString &path : files.paths) {
            if (const auto header = readPlainHeader(QFile::encodeName(path).constData())) {
                seconds += (header->dataSize + header->byteRate - 1) / header->byteRate;
                bytes += header->dataSize;
            }
        }
        benchmark::DoNotOptimize(seconds);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A table model over a vector of text rows, appended one row and one notification at a time.
class PlainTable final : public QAbstractTableModel
{
public:
    using Row = std::array<QString, 4>; // name, time, path, size

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[size_t(index.row())][size_t(index.column())];
    }

    void append(Row row)
    {
        beginInsertRows({}, rowCount(), rowCount());
        m_rows.push_back(std::move(row));
        endInsertRows();
    }
    void clear()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

private:
    std::vector<Row> m_rows;
};

// The height of a row of the song list showing `path`.
int songRowHeight(const QString &path)
{
    ShownList shown;
    InsertSongItem(shown.songs(), std::nullopt, path);
    return shown.view().visualRect(shown.songs().index(0, 0)).height();
}

// The floor of InsertSongItem: for each path the checked read, the row's texts and an
// append to a plain table model shown in a plain table view, as large as the list's
// view and taking in the new rows the same way.
void BM_InsertFloor(benchmark::State &state)
{
    const SongFiles &files = songFiles(int(state.range(0)));
    PlainTable table;
    QTableView view;
    view.setModel(&table);
    // Shown as the song list is: no row numbers, no grid, no wrapping, rows as tall as
    // the list's, so that both views paint the same rows.
    view.verticalHeader()->hide();
    view.verticalHeader()->setMinimumSectionSize(0);
    view.verticalHeader()->setDefaultSectionSize(songRowHeight(files.paths.front()));
    view.setShowGrid(false);
    view.setWordWrap(false);
    view.resize(400, 300);
    view.show();
    const QLocale locale;
    for (auto _ : state) {
        state.PauseTiming();
        table.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const QString &path : files.paths) {
            const QByteArray nativePath = QFile::encodeName(path);
            const auto header = readPlainHeader(nativePath.constData());
            if (!header)
                continue;
            const quint32 seconds = (header->dataSize + header->byteRate - 1) / header->byteRate;
            const QStringView fileName = QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
            table.append(
                {fileName.left(fileName.lastIndexOf(u'.')).toString(),
                 QString::number(seconds / 60) + (seconds % 60 < 10 ? u":0" : u":") + QString::number(seconds % 60),
                 path, locale.toString(header->dataSize)});
        }
        QCoreApplication::processEvents(); // the view takes in the new rows
    }
    if (table.rowCount() != state.range(0))
        state.SkipWithError("the floor left songs out");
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
    if (shown.songs().count() != state.range(0))
        state.SkipWithError("songs were left out");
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
BENCHMARK(BM_CheckedReadFloor)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertFloor)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMicrosecond);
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
