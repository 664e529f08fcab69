// The usage dialog of N selected songs with one slice per song: shown up to its first
// paint and closed with Esc, beside a floor that only reads the same headers and sums
// them; and the figures alone.
#include "Forms.h"
#include "PieChart.h"
#include "PieSeries.h"
#include "ShownList.h"
#include "SongItem.h"
#include "SongList.h"
#include "Unit3.h"
#include "Unit7.h"
#include "UsageInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>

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
            song.caption = u"Song %1"_s.arg(i);
            song.subItems[SongItem::PathSubItem] = path;
            const int row = list.append(std::move(song));
            if (stride > 1)
                list.setSelected(row, i % stride == 0);
        }
        if (stride == 1)
            list.selectAll(); // one change: row by row, a selection of 100,000 takes minutes
    }
};

// Made once per size and kept for the run: 100,000 files take seconds to write.
const Selection &selection(int count, int stride = 1)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Selection>> made;
    auto &made_ = made[{count, stride}];
    if (!made_)
        made_ = std::make_unique<Selection>(count, stride);
    return *made_;
}

std::unique_ptr<TForm7> &madeDialog()
{
    static std::unique_ptr<TForm7> form;
    return form;
}

// The dialog as the program has it: made once, filled, shown and closed again and again,
// with the detail option of the options dialog ticked.
TForm7 &dialog()
{
    std::unique_ptr<TForm7> &form = madeDialog();
    if (!form) {
        Form3.prepare([] { return new TForm3; });
        Form3->ChkBoxDetailGraph->setChecked(true);
        form = std::make_unique<TForm7>();
    }
    return *form;
}

void showAndPaint(TForm7 &form, const SongList &list)
{
    FillUsageInfo(&form, list);
    form.show();
    // The first paint of the pie: the expose, the layout and the painting of every slice.
    form.Chart1->repaint();
    QCoreApplication::processEvents();
}

void closeByEsc(TForm7 &form)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &press);
    QCoreApplication::processEvents();
    if (form.isVisible() || form.Series1->count() != 0)
        qFatal("Esc left the dialog open or its pie filled");
}

void BM_ShowUsage(benchmark::State &state)
{
    const Selection &songs = selection(int(state.range(0)));
    TForm7 &form = dialog();
    for (auto _ : state) {
        showAndPaint(form, songs.list);
        state.PauseTiming();
        closeByEsc(form);
        state.ResumeTiming();
    }
    state.counters["slices"] = double(songs.list.selectedCount() + 1);
}

void BM_CloseUsage(benchmark::State &state)
{
    const Selection &songs = selection(int(state.range(0)));
    TForm7 &form = dialog();
    for (auto _ : state) {
        state.PauseTiming();
        showAndPaint(form, songs.list);
        state.ResumeTiming();
        closeByEsc(form);
    }
}

// The floor of showing: the same headers of the same selected songs, read the plainest
// way (a non-blocking open that only reads a regular file, one read, a close), and the
// sums of seconds and bytes.
void BM_HeaderSumFloor(benchmark::State &state)
{
    const Selection &songs = selection(int(state.range(0)));
    for (auto _ : state) {
        quint64 seconds = 0;
        quint64 bytes = 0;
        for (const int row : songs.list.selectedRows()) {
            const QByteArray path = QFile::encodeName(songs.list.item(row).path());
            const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat status
            { };
            unsigned char header[256];
            const bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                              && ::read(fd, header, sizeof header) >= 44;
            ::close(fd);
            if (!read)
                continue;
            const auto byteRate = qFromLittleEndian<quint32>(header + 28);
            const auto fmtSize = qFromLittleEndian<quint32>(header + 16);
            if (byteRate == 0 || fmtSize > sizeof header - 28)
                continue;
            const auto data = qFromLittleEndian<quint32>(header + 24 + fmtSize);
            seconds += (data + byteRate - 1) / byteRate;
            bytes += data;
        }
        benchmark::DoNotOptimize(seconds);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ComputeUsage(benchmark::State &state)
{
    const Selection &songs = selection(int(state.range(0)), int(state.range(1)));
    const bool detail = state.range(2) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeUsage(songs.list, detail));
    state.SetItemsProcessed(state.iterations() * songs.list.selectedCount());
}

constexpr int SongCounts[] = {999, 100000};

} // namespace

BENCHMARK(BM_HeaderSumFloor)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowUsage)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseUsage)->Arg(SongCounts[0])->Arg(SongCounts[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeUsage)
    ->ArgNames({"songs", "stride", "detail"})
    ->Args({20, 1, 0})
    ->Args({20, 1, 1})
    ->Args({1000, 10, 1})
    ->Args({1000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const int count : SongCounts) // written before anything is timed
        selection(count);
    ::sync();
    dialog();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    madeDialog().reset(); // the windows go before the application does
    Form3.destroy();
    return 0;
}
