// The player on real sound output (run with PULSE_SERVER pointing at a sound server):
// the delay from play to the first sound, the CPU time while a song plays, and how late
// the skip jump comes after the begin point.
#include "AppError.h"
#include "AudioDevice_pulse.h"
#include "Forms.h"
#include "RunUntil.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"
#include "WavFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSlider>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QString CdSong(WavFolder &folder, const QString &name, quint32 seconds)
{
    WavSpec spec = CdSpec(seconds);
    spec.actualData = spec.dataSize;
    return folder.writeWav(name, spec);
}

// Without a sound server a benchmark says so instead of failing or waiting for sound.
bool SoundOutputAnswers(benchmark::State &state, AudioDevice &device, const QString &song)
{
    try {
        device.open(song);
        device.close();
        return true;
    } catch (const AppError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return false;
    }
}

// The player with one song of `seconds`, no gap between songs; false, and the benchmark
// skipped, without sound output.
bool SetUpPlayer(benchmark::State &state, WavFolder &folder, AudioDevice &device, quint32 seconds)
{
    const QString song = CdSong(folder, u"song.wav"_s, seconds);
    if (!SoundOutputAnswers(state, device, song))
        return false;
    CreateForms(Services{nullptr, nullptr, &device, nullptr});
    Form3->ChkBoxSpace->setChecked(false);
    SongItem item;
    item.caption = u"song"_s;
    item.subItems[SongItem::PathSubItem] = song;
    Form1->songs().append(item);
    return true;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// From play() to the first audio the sink has consumed.
void BM_PlayToFirstAudio(benchmark::State &state)
{
    WavFolder folder;
    const QString song = CdSong(folder, u"first.wav"_s, 2);
    PulseAudioDevice device;
    if (!SoundOutputAnswers(state, device, song))
        return;
    for (auto _ : state) {
        device.open(song);
        QElapsedTimer clock;
        clock.start();
        device.play();
        RunUntil([&] { return device.position() > 0 || clock.elapsed() > 5000; }, 2);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        device.close();
    }
}
BENCHMARK(BM_PlayToFirstAudio)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The player dialog for 10 seconds of a song, as the program runs it: the sound output
// fed, the position timer ticking and the bar repainted.
void BM_CpuWhilePlaying(benchmark::State &state)
{
    WavFolder folder;
    PulseAudioDevice device;
    if (!SetUpPlayer(state, folder, device, 12))
        return;
    double cpu = 0;
    for (auto _ : state) {
        Form5->show();
        RunUntil([&] { return device.mode() == AudioDevice::Mode::Playing; }, 1);
        QElapsedTimer clock;
        clock.start();
        const double before = CpuSeconds();
        RunUntil([&] { return clock.elapsed() >= 10000; }, 100);
        cpu += CpuSeconds() - before;
        Form5->Button1Click();
    }
    state.counters["cpu_percent_of_a_core"] = 100 * cpu / (10 * double(state.iterations()));
    DestroyForms();
}
BENCHMARK(BM_CpuWhilePlaying)->Iterations(1)->Unit(benchmark::kSecond);

// How far past the begin point the song was when the skip jump came.
void BM_SkipJumpLateness(benchmark::State &state)
{
    WavFolder folder;
    PulseAudioDevice device;
    if (!SetUpPlayer(state, folder, device, 3))
        return;
    Form3->TrackBarBegin->setValue(1);
    Form3->TrackBarEnd->setValue(1);
    Form1->PlayMenuShortSkipMode->setChecked(true);
    double lateness = 0;
    double worst = 0;
    for (auto _ : state) {
        Form5->show();
        RunUntil([&] { return device.mode() == AudioDevice::Mode::Playing; }, 1);
        // The last position seen before the tick that jumped.
        qint64 last = 0;
        RunUntil(
            [&] {
                if (!Form5->player().skipPending())
                    return true;
                last = device.position();
                return false;
            },
            1);
        const double late = double(last - Form5->player().skipBegin());
        lateness += late;
        worst = std::max(worst, late);
        Form5->Button1Click();
    }
    state.counters["late_ms_mean"] = lateness / double(state.iterations());
    state.counters["late_ms_worst"] = worst;
    DestroyForms();
}
BENCHMARK(BM_SkipJumpLateness)->Iterations(10)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
