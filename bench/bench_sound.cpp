// What a listener waits for, on the sound server PULSE_SERVER names (PulseAudio or
// PipeWire's pulse server), measured on the sink's monitor: from showing the player to the
// first sound, and the silence from the end of one song to the first sound of the next with
// no gap asked. Beside each, the floor: a bare libpulse client (pa_simple) playing the same
// files, on its own thread, in the same run.
#include "AppError.h"
#include "AudioDevice_pulse.h"
#include "AudioMonitor.h"
#include "Forms.h"
#include "RunUntil.h"
#include "SongList.h"
#include "ToneWav.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <pulse/simple.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;
constexpr qint64 SongMs = 500;

QByteArray Song(double hz)
{
    return ToneWav(ToneSpec{.milliseconds = SongMs, .frequency = hz, .amplitude = 0.7});
}

// Plays each song's samples through a fresh pa_simple stream, drained, one after another.
void PlayBare(const QList<QByteArray> &songs)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, Rate, 2};
    for (const QByteArray &song : songs) {
        pa_simple *stream = pa_simple_new(nullptr, "floor", PA_STREAM_PLAYBACK, nullptr, "song", &spec, nullptr,
                                          nullptr, nullptr);
        if (!stream)
            return;
        pa_simple_write(stream, song.constData() + 44, size_t(song.size() - 44), nullptr);
        pa_simple_drain(stream, nullptr);
        pa_simple_free(stream);
    }
}

struct Listened
{
    double toFirstMs = 0; // from the start to the first sound heard
    double silenceMs = 0; // between the first two sounds
    bool ok = false;
};

// Records while `start` runs and until `done`, then finds the sounds.
template<typename Start, typename Done>
Listened Listen(Start start, Done done, int sounds)
{
    MonitorRecording monitor;
    RunUntil([&] { return monitor.nowMs() >= 300; }, 10);
    const qint64 startedAt = monitor.nowMs();
    start();
    RunUntil(done, 2);
    const qint64 endAt = monitor.nowMs() + 300;
    RunUntil([&] { return monitor.nowMs() >= endAt; }, 10);
    const QList<Sound> found = Sounds(monitor.stop(), 2); // a tone is never quiet for 2 ms
    Listened listened;
    if (found.size() != sounds)
        return listened;
    listened.toFirstMs = double(monitor.heardAtMs(found.first().first) - startedAt);
    if (sounds > 1)
        listened.silenceMs = double(found[1].first - found[0].end) * 1000 / Rate;
    listened.ok = true;
    return listened;
}

// The floor: the songs played by the bare client on a thread of its own, while this one listens.
Listened ListenToBareClient(const QList<QByteArray> &songs)
{
    std::thread client;
    std::atomic<bool> finished{false};
    const Listened listened = Listen(
        [&] {
            client = std::thread([&] {
                PlayBare(songs);
                finished = true;
            });
        },
        [&] { return finished.load(); }, int(songs.size()));
    client.join();
    return listened;
}

class PlayerUnderTest
{
public:
    PlayerUnderTest(WavFolder &folder, int songs)
    {
        CreateForms(Services{nullptr, nullptr, &m_device, nullptr});
        Form3->ChkBoxSpace->setChecked(false);
        for (int i = 0; i < songs; ++i) {
            SongItem item;
            item.caption = u"song %1"_s.arg(i + 1);
            item.subItems[SongItem::PathSubItem] = folder.write(item.caption + u".wav"_s, Song(440.0 + 220 * i));
            Form1->songs().append(item);
        }
    }
    ~PlayerUnderTest() { DestroyForms(); }
    AudioDevice &device() { return m_device; }

private:
    PulseAudioDevice m_device;
};

void Report(benchmark::State &state, const Listened &listened, double Listened::*figure)
{
    if (!listened.ok) {
        state.SkipWithError("the sounds were not heard as played");
        return;
    }
    state.SetIterationTime(listened.*figure / 1000);
}

void BM_ShowToFirstSound(benchmark::State &state)
{
    WavFolder folder;
    PlayerUnderTest player(folder, 1);
    for (auto _ : state) {
        const Listened listened = Listen(
            [] { Form5->show(); },
            [&] { return Form5->player().songNo() == 1 && player.device().mode() == AudioDevice::Mode::Stopped; }, 1);
        Form5->Button1Click();
        Report(state, listened, &Listened::toFirstMs);
    }
}
BENCHMARK(BM_ShowToFirstSound)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ShowToFirstSound_BareClient(benchmark::State &state)
{
    for (auto _ : state)
        Report(state, ListenToBareClient({Song(440)}), &Listened::toFirstMs);
}
BENCHMARK(BM_ShowToFirstSound_BareClient)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SongEndToNextSound(benchmark::State &state)
{
    WavFolder folder;
    PlayerUnderTest player(folder, 2);
    for (auto _ : state) {
        const Listened listened = Listen(
            [] { Form5->show(); },
            [&] { return Form5->player().songNo() == 2 && player.device().mode() == AudioDevice::Mode::Stopped; }, 2);
        Form5->Button1Click();
        Report(state, listened, &Listened::silenceMs);
    }
}
BENCHMARK(BM_SongEndToNextSound)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SongEndToNextSound_BareClient(benchmark::State &state)
{
    for (auto _ : state)
        Report(state, ListenToBareClient({Song(440), Song(660)}), &Listened::silenceMs);
}
BENCHMARK(BM_SongEndToNextSound_BareClient)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
