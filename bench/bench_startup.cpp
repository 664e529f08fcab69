// Start-up of the program against a bare Qt window with a table, both started the same
// way on the X server in $DISPLAY: the wall time from the start of the process to the
// first map of a window, the process's resident memory at that moment, and the CPU time
// it had used by then (on a busy machine the steadier figure of the two times).
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Startup
{
    double seconds = 0;
    double cpuSeconds = 0;
    double residentKiB = 0;
};

struct XConnection
{
    xcb_connection_t *connection = nullptr;
    ~XConnection() { xcb_disconnect(connection); }
};

double residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

// Waits for the first window mapped on the root window; false after ten seconds.
bool waitForMap(xcb_connection_t *connection)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        while (const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_poll_for_event(connection),
                                                                                      &std::free}) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
        ::poll(&watched, 1, 100);
    }
    return false;
}

std::optional<Startup> startUntilMapped(const char *program)
{
    XConnection x{xcb_connect(nullptr, nullptr)};
    if (xcb_connection_has_error(x.connection))
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the event mask is in force before the program starts.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));

    char *argv[] = {const_cast<char *>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return std::nullopt;
    const bool mapped = waitForMap(x.connection);
    const auto end = std::chrono::steady_clock::now();
    const double resident = residentKiB(pid);
    ::kill(pid, SIGKILL);
    rusage usage{};
    ::wait4(pid, nullptr, 0, &usage);
    if (!mapped)
        return std::nullopt;
    const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return Startup{std::chrono::duration<double>(end - start).count(),
                   seconds(usage.ru_utime) + seconds(usage.ru_stime), resident};
}

void BM_StartupToMap(benchmark::State &state, const std::string &program)
{
    double resident = 0;
    double cpu = 0;
    for (auto _ : state) {
        const std::optional<Startup> startup = startUntilMapped(program.c_str());
        if (!startup) {
            state.SkipWithError("no window was mapped: is $DISPLAY an X server?");
            return;
        }
        state.SetIterationTime(startup->seconds);
        resident += startup->residentKiB;
        cpu += startup->cpuSeconds;
    }
    state.counters["rss_MiB"] = resident / 1024 / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1000 / double(state.iterations());
}

} // namespace

// The program and the floor; any other programs named on the command line (another build of
// the program, say) are started the same way in the same run, for figures side by side.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // An X server resets when its last client leaves (unless started with -noreset) and drops
    // the connections made meanwhile: this one keeps it from ever being left alone, between
    // the benchmarks too.
    const XConnection keeper{xcb_connect(nullptr, nullptr)};
    std::vector<std::pair<std::string, std::string>> programs{{"program", SONGLOFT_PROGRAM},
                                                              {"bare_window", BARE_WINDOW}};
    for (int i = 1; i < argc; ++i)
        programs.emplace_back(argv[i], argv[i]);
    for (const auto &[name, path] : programs) {
        benchmark::RegisterBenchmark(("BM_StartupToMap/" + name).c_str(), BM_StartupToMap, path)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
