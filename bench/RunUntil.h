#pragma once
// Waits for what a sound benchmark measures while the event loop runs, so the device's
// notices and the player's timer are handled meanwhile.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

// Runs the event loop until `done()` holds, looking every `pollMs`.
template<typename Done>
void RunUntil(Done done, int pollMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(pollMs);
    if (!done())
        loop.exec();
}
