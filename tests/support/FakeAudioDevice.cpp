/*
 * Plays songs as numbers: a start sets the position, advance() moves it, and the commands from the
 * base class are written to the log in the order they come.
 */
#include "FakeAudioDevice.h"

#include "AppError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void FakeAudioDevice::advance(qint64 ms)
{
    if (mode() != Mode::Playing)
        return;
    m_heard = std::min(m_heard + ms, length());
    // The position stops exactly at the length, however far the test advances.
    if (m_heard == length())
        outputFinished();
}

qint64 FakeAudioDevice::openSong(const QString &path)
{
    // Logged before the check, so failed attempts show up too; m_path changes only on success.
    log << u"open "_s + path;
    if (m_failing.contains(path) || !m_songs.contains(path))
        throw AppError(u"cannot open "_s + path);
    m_path = path;
    return m_songs.value(path);
}

void FakeAudioDevice::closeSong()
{
    log << u"close"_s;
}

void FakeAudioDevice::startOutput(qint64 fromMs, std::chrono::milliseconds pauseBefore)
{
    log << (pauseBefore.count() ? u"play from %1 after %2"_s.arg(fromMs).arg(pauseBefore.count())
                                : u"play from %1"_s.arg(fromMs));
    // Set before the failure is reported, so the position is already fromMs by then.
    m_heard = fromMs;
    if (!m_outputFailure.isEmpty())
        outputFailed(m_outputFailure);
}

void FakeAudioDevice::stopOutput()
{
    log << u"stop output"_s;
}

void FakeAudioDevice::suspendOutput()
{
    log << u"suspend"_s;
}

void FakeAudioDevice::resumeOutput()
{
    log << u"resume"_s;
}
