// What a listener hears of a play list, on the sound server PULSE_SERVER names (PulseAudio
// or PipeWire's pulse server), traced frame by frame on the sink's monitor with songs whose
// every frame names its song and its place: the silence put in at each join with no gap
// asked and the frames lost, the gap when it is asked, the time from showing the player to
// the first sound, and over a long play with two busy loops running the underruns the
// server reports and the CPU the player takes. Beside each, the floor: a plain libpulse
// client that feeds one stream with the same frames, song after song, on the library's own
// thread, in the same run.
#include "AudioDevice_pulse.h"
#include "AudioMonitor.h"
#include "Forms.h"
#include "IdentityWav.h"
#include "RunUntil.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"
#include "WavFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>
#include <pulse/pulseaudio.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;
constexpr qint64 GapFrames = 79380;
constexpr int PollMs = 5;

// Song lengths off whole CD frames and whole milliseconds.
QList<qint64> ShortSongs()
{
    return {66151, 44687, 88501};
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The floor: one stream on the library's threaded main loop, fed the songs' frames from
// memory as the server asks, with the gap's zeros between them and zeros after the last.
class BareClient
{
public:
    BareClient(const QList<QByteArray> &songs, bool gap)
    {
        for (const QByteArray &song : songs) {
            if (!m_frames.empty() && gap)
                m_frames.insert(m_frames.end(), size_t(2 * GapFrames), 0);
            const auto *samples = reinterpret_cast<const qint16 *>(song.constData() + 44);
            m_frames.insert(m_frames.end(), samples, samples + (song.size() - 44) / 2);
        }
        m_loop = pa_threaded_mainloop_new();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "floor");
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_start(m_loop);
    }
    ~BareClient()
    {
        pa_threaded_mainloop_stop(m_loop);
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_free(m_loop);
    }

    void start()
    {
        pa_threaded_mainloop_lock(m_loop);
        while (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            pa_threaded_mainloop_unlock(m_loop);
            QThread::msleep(1);
            pa_threaded_mainloop_lock(m_loop);
        }
        const pa_sample_spec spec{PA_SAMPLE_S16LE, Rate, 2};
        m_stream = pa_stream_new(m_context, "floor", &spec, nullptr);
        pa_stream_set_write_callback(
            m_stream, [](pa_stream *, size_t bytes, void *self) { static_cast<BareClient *>(self)->feed(bytes); },
            this);
        pa_stream_set_underflow_callback(
            m_stream, [](pa_stream *, void *self) { ++static_cast<BareClient *>(self)->m_underflows; }, this);
        pa_buffer_attr attr{uint32_t(-1), uint32_t(pa_usec_to_bytes(250000, &spec)), uint32_t(-1),
                            uint32_t(pa_usec_to_bytes(40000, &spec)), uint32_t(-1)};
        pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
        pa_threaded_mainloop_unlock(m_loop);
    }
    bool done() const { return m_done; }
    int underflows() const { return m_underflows; }

private:
    void feed(size_t bytes)
    {
        const size_t samples = bytes / 2;
        if (m_next >= m_frames.size()) {
            // Silence after the last song, as the player gives, so the end is not dropped.
            m_done = m_next >= m_frames.size() + size_t(2 * Rate / 2);
            const std::vector<qint16> zeros(samples, 0);
            pa_stream_write(m_stream, zeros.data(), zeros.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
            m_next += samples;
            return;
        }
        const size_t n = std::min(samples, m_frames.size() - m_next);
        pa_stream_write(m_stream, m_frames.data() + m_next, n * 2, nullptr, 0, PA_SEEK_RELATIVE);
        m_next += n;
    }

    std::vector<qint16> m_frames;
    size_t m_next = 0;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_underflows{0};
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
};

// What the monitor heard of songs 0, 1, ... in order.
struct Heard
{
    bool ok = false;     // every song was heard, in order
    qint64 inserted = 0; // silence at the joins, all joins together (less the gaps asked)
    qint64 lost = 0;     // frames of the songs not heard
    qint64 gapError = 0; // the largest difference of a gap from 1.8 s, in frames
    double firstMs = 0;  // from the start to the first frame heard
};

Heard Follow(const MonitorRecording &monitor, const QList<qint16> &samples, const QList<qint64> &songs, bool gap,
             qint64 startedAtMs)
{
    const QList<TracePiece> all = Trace(samples);
    Heard heard;
    qint64 atFrame = 0;
    int expected = 0;
    bool started = false;
    for (const TracePiece &piece : all) {
        if (piece.kind == TracePiece::Kind::Song) {
            if (piece.song != expected && piece.song != expected - 1)
                return heard;
            // The arrival estimate may run a little early on an idle null sink.
            if (!started)
                heard.firstMs = std::max(0.0, double(monitor.heardAtMs(atFrame) - startedAtMs));
            started = true;
            expected = piece.song + 1;
        } else if (piece.kind == TracePiece::Kind::Silence && started && expected < songs.size()) {
            if (gap)
                heard.gapError = std::max(heard.gapError, std::abs(piece.frames - GapFrames));
            else
                heard.inserted += piece.frames;
        }
        atFrame += piece.frames;
    }
    qint64 songFrames = 0;
    qint64 heardFrames = 0;
    for (const qint64 frames : songs)
        songFrames += frames;
    for (const TracePiece &piece : all)
        heardFrames += piece.kind == TracePiece::Kind::Song ? piece.frames : 0;
    heard.lost = songFrames - heardFrames;
    heard.ok = expected == songs.size();
    return heard;
}

// Records while `start` runs and until `done`, then traces the songs; `playCpu`, when
// given, gets the CPU seconds this process took from the start to `done`.
template<typename Start, typename Done>
Heard Listen(const QList<qint64> &songs, bool gap, Start start, Done done, double *playCpu = nullptr)
{
    MonitorRecording monitor(100, 2);
    // An idle null sink has rendered silence ahead; a new stream waits behind it.
    RunUntil([&] { return monitor.nowMs() >= 2500; }, 10);
    const qint64 startedAt = monitor.nowMs();
    const double cpuBefore = CpuSeconds();
    start();
    RunUntil(done, PollMs);
    if (playCpu)
        *playCpu = CpuSeconds() - cpuBefore;
    const qint64 endAt = monitor.nowMs() + 800;
    RunUntil([&] { return monitor.nowMs() >= endAt; }, 10);
    // On a busy machine the recording may run behind what the sink played: it is let catch
    // up until it holds the last song's last frame and silence after it, or for 10 s.
    const auto heardOut = [&] {
        const QList<TracePiece> tail = Trace(monitor.recent(4000));
        const auto lastSong = std::find_if(
            tail.rbegin(), tail.rend(), [](const TracePiece &piece) { return piece.kind == TracePiece::Kind::Song; });
        return lastSong != tail.rend() && lastSong != tail.rbegin() && lastSong->song == songs.size() - 1
               && lastSong->last == songs.back() - 1;
    };
    RunUntil([&] { return heardOut() || monitor.nowMs() >= endAt + 10000; }, 100);
    return Follow(monitor, monitor.stop(), songs, gap, startedAt);
}

QList<QByteArray> IdentitySongs(const QList<qint64> &frames)
{
    QList<QByteArray> songs;
    for (int i = 0; i < frames.size(); ++i)
        songs << IdentityWav(i, frames[i]);
    return songs;
}

Heard ListenToBareClient(const QList<qint64> &frames, bool gap)
{
    BareClient client(IdentitySongs(frames), gap);
    return Listen(
        frames, gap, [&] { client.start(); }, [&] { return client.done(); });
}

class PlayerUnderTest
{
public:
    PlayerUnderTest(WavFolder &folder, const QList<qint64> &frames, bool gap)
    {
        CreateForms(Services{nullptr, nullptr, &m_device, nullptr});
        Form3->ChkBoxSpace->setChecked(gap);
        Form5->setGapWait([](int ms) { QThread::msleep(ulong(ms)); });
        const QList<QByteArray> songs = IdentitySongs(frames);
        for (int i = 0; i < songs.size(); ++i) {
            SongItem item;
            item.caption = u"song %1"_s.arg(i + 1);
            item.subItems[SongItem::PathSubItem] = folder.write(item.caption + u".wav"_s, songs[i]);
            Form1->songs().append(item);
        }
        m_count = int(songs.size());
    }
    ~PlayerUnderTest() { DestroyForms(); }
    PulseAudioDevice &device() { return m_device; }
    bool finished() { return Form5->player().songNo() == m_count && m_device.mode() == AudioDevice::Mode::Stopped; }

private:
    PulseAudioDevice m_device;
    int m_count = 0;
};

Heard ListenToPlayer(const QList<qint64> &frames, bool gap)
{
    WavFolder folder;
    PlayerUnderTest player(folder, frames, gap);
    const Heard heard = Listen(
        frames, gap, [] { Form5->show(); }, [&] { return player.finished(); });
    Form5->Button1Click();
    return heard;
}

void Report(benchmark::State &state, const QList<Heard> &runs)
{
    double inserted = 0;
    double lost = 0;
    double gapError = 0;
    double first = 0;
    for (const Heard &heard : runs) {
        if (!heard.ok) {
            state.SkipWithError("the songs were not heard in order");
            return;
        }
        inserted = std::max(inserted, double(heard.inserted));
        lost = std::max(lost, double(heard.lost));
        gapError = std::max(gapError, double(heard.gapError));
        first = std::max(first, heard.firstMs);
    }
    state.counters["inserted_frames_worst"] = inserted;
    state.counters["lost_frames_worst"] = lost;
    state.counters["gap_error_frames_worst"] = gapError;
    state.counters["first_sound_ms_worst"] = first;
}

template<typename Play>
void Run(benchmark::State &state, bool gap, Play play)
{
    QList<Heard> runs;
    for (auto _ : state) {
        runs << play(ShortSongs(), gap);
        state.SetIterationTime(runs.last().firstMs / 1000);
    }
    Report(state, runs);
}

void BM_Joins(benchmark::State &state)
{
    Run(state, false, ListenToPlayer);
}
BENCHMARK(BM_Joins)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Joins_BareClient(benchmark::State &state)
{
    Run(state, false, ListenToBareClient);
}
BENCHMARK(BM_Joins_BareClient)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Gaps(benchmark::State &state)
{
    Run(state, true, ListenToPlayer);
}
BENCHMARK(BM_Gaps)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Gaps_BareClient(benchmark::State &state)
{
    Run(state, true, ListenToBareClient);
}
BENCHMARK(BM_Gaps_BareClient)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Two processes that take a core each for as long as they live.
class BusyLoops
{
public:
    BusyLoops()
    {
        for (auto &loop : m_loops) {
            loop = std::make_unique<QProcess>();
            loop->start(u"sh"_s, {u"-c"_s, u"while :; do :; done"_s});
            loop->waitForStarted();
        }
    }
    ~BusyLoops()
    {
        for (auto &loop : m_loops) {
            loop->kill();
            loop->waitForFinished();
        }
    }

private:
    std::unique_ptr<QProcess> m_loops[2];
};

// A long play, song after song with no gap, while two busy loops run: the underruns the
// server reports, the frames lost or put in, and the CPU of this process while it plays
// (the recorder's reading of the monitor included, for the floor as for the player).
QList<qint64> LongPlay(qint64 seconds)
{
    return QList<qint64>(qsizetype(seconds / 30), 30 * Rate + 17);
}

template<typename Play>
void RunLongPlay(benchmark::State &state, Play play)
{
    const QList<qint64> frames = LongPlay(state.range(0));
    for (auto _ : state) {
        const BusyLoops busy;
        QElapsedTimer clock;
        clock.start();
        int underflows = 0;
        double cpu = 0;
        const Heard heard = play(frames, underflows, cpu);
        state.SetIterationTime(double(clock.elapsed()) / 1000);
        if (!heard.ok) {
            state.SkipWithError("the songs were not heard in order");
            return;
        }
        state.counters["underruns"] = underflows;
        state.counters["inserted_frames"] = double(heard.inserted);
        state.counters["lost_frames"] = double(heard.lost);
        state.counters["cpu_percent_of_a_core"] = 100 * cpu / double(state.range(0));
    }
}

void BM_LongPlayWithBusyLoops(benchmark::State &state)
{
    RunLongPlay(state, [](const QList<qint64> &frames, int &underflows, double &cpu) {
        WavFolder folder;
        PlayerUnderTest player(folder, frames, false);
        const Heard heard = Listen(
            frames, false, [] { Form5->show(); }, [&] { return player.finished(); }, &cpu);
        underflows = player.device().underflows();
        Form5->Button1Click();
        return heard;
    });
}
BENCHMARK(BM_LongPlayWithBusyLoops)->Arg(600)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_LongPlayWithBusyLoops_BareClient(benchmark::State &state)
{
    RunLongPlay(state, [](const QList<qint64> &frames, int &underflows, double &cpu) {
        BareClient client(IdentitySongs(frames), false);
        const Heard heard = Listen(
            frames, false, [&] { client.start(); }, [&] { return client.done(); }, &cpu);
        underflows = client.underflows();
        return heard;
    });
}
BENCHMARK(BM_LongPlayWithBusyLoops_BareClient)->Arg(600)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
