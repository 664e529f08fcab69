#pragma once
// The built program as the end-to-end tests run it: its two list windows, found by their
// titles as a person finds them, and an end for a run a failed test left behind.

#include "XcbSession.h"

#include <QProcess>
#include <QTest>

#include <optional>

struct ProgramWindows
{
    xcb_window_t selection = XCB_WINDOW_NONE;
    xcb_window_t pool = XCB_WINDOW_NONE;
};

// Both windows once exactly one of each is on the screen.
inline std::optional<ProgramWindows> FindProgramWindows(const XcbSession &x)
{
    const auto selection = x.windowsTitled("Songloft T9/K");
    const auto pool = x.windowsTitled("Wav Pool");
    if (selection.size() != 1 || pool.size() != 1)
        return std::nullopt;
    return ProgramWindows{selection.front(), pool.front()};
}

// Starts the built program and waits up to half a minute for both its windows.
inline std::optional<ProgramWindows> StartProgram(QProcess &program, const XcbSession &x)
{
    program.start(QStringLiteral(SONGLOFT_PROGRAM), {});
    if (!program.waitForStarted())
        return std::nullopt;
    std::optional<ProgramWindows> windows;
    if (!QTest::qWaitFor([&] { return (windows = FindProgramWindows(x)).has_value(); }, 30000))
        return std::nullopt;
    return windows;
}

inline void EndProgram(QProcess &program)
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}
