// The usage figures of a selection: one header read per selected song.
#include "SongItem.h"
#include "SongList.h"
#include "UsageInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A 44-byte CD-format header claiming `seconds` of audio; no samples follow.
QByteArray CdHeader(quint32 seconds)
{
    constexpr quint32 rate = 44100 * 4;
    const quint32 data = seconds * rate;
    const quint32 fields[] = {0x46464952, 36 + data, 0x45564157, 0x20746d66, 16,  0x00020001,
                              44100,      rate,      0x00100004, 0x61746164, data};
    QByteArray out;
    for (const quint32 field : fields) {
        char bytes[4];
        qToLittleEndian(field, bytes);
        out.append(bytes, 4);
    }
    return out;
}

// `count` songs, every `stride`-th one selected.
struct Selection
{
    QTemporaryDir dir;
    SongList list;

    Selection(int count, int stride)
    {
        for (int i = 0; i < count; ++i) {
            const QString path = QDir(dir.path()).filePath(u"%1.wav"_s.arg(i));
            QFile file(path);
            // The data as zeros that take no room: a song is measured at what its file holds.
            const quint32 seconds = 200 + quint32(i % 100);
            if (!file.open(QIODevice::WriteOnly) || file.write(CdHeader(seconds)) != 44
                || !file.resize(44 + qint64(seconds) * 176400))
                qFatal("cannot write %s", qPrintable(path));
            SongItem song;
            song.caption = QString::number(i);
            song.subItems[SongItem::PathSubItem] = path;
            const int row = list.append(std::move(song));
            list.setSelected(row, i % stride == 0);
        }
    }
};

void BM_ComputeUsage(benchmark::State &state)
{
    const Selection selection(int(state.range(0)), int(state.range(1)));
    const bool detail = state.range(2) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeUsage(selection.list, detail));
    state.SetItemsProcessed(state.iterations() * selection.list.selectedCount());
}

} // namespace

BENCHMARK(BM_ComputeUsage)
    ->ArgNames({"songs", "stride", "detail"})
    ->Args({20, 1, 0})
    ->Args({20, 1, 1})
    ->Args({1000, 10, 1})
    ->Args({1000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
