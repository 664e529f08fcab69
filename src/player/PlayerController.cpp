#include "PlayerController.h"

#include "AppError.h"
#include "PlayerSource.h"

#include <QThread>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString SongNumberText(int number, int count)
{
    return u"%1/%2"_s.arg(number).arg(count);
}

bool PlayInProgress(AudioDevice::Mode mode)
{
    using M = AudioDevice::Mode;
    return mode == M::Playing || mode == M::Seeking || mode == M::Paused;
}

} // namespace

PlayerController::PlayerController(AudioDevice &device, const PlayerSource &source, QObject *parent)
    : QObject(parent)
    , m_audio(device)
    , m_source(source)
    , m_gapWait([](int ms) { QThread::msleep(ulong(ms)); })
{
    Timer1.setInterval(TickMs);
}

void PlayerController::FormActivate()
{
    const int count = m_source.songCount();
    FSongNo = 0;
    m_currentPlay = 0;
    m_cutPlay = 0;
    Q_EMIT labelChanged(SongNumberText(count > 0 ? 1 : 0, count));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << m_source.songName(i);
    m_entryCount = count;
    m_entry = count > 0 ? 0 : -1;
    Q_EMIT listFilled(names);
    Q_EMIT repaintRequested();
    if (count == 0)
        return; // the play command is off for an empty selection; nothing to play
    FSongNo = 1;
    OpenAndPlay(m_source.songPath(0));
    PrepareSkip();
    FPlayState = psPlaying;
    Timer1.start();
}

// With the gap, the device makes the silence itself, counted in samples from the end of the
// song before; the dialog is held for as long as the gap lasts.
void PlayerController::OpenAndPlay(const QString &path)
{
    m_audio.open(path);
    setBar(0);
    if (!m_source.gapBetweenSongs()) {
        m_currentPlay = m_audio.play();
        return;
    }
    m_currentPlay = m_audio.play(std::chrono::milliseconds(GapMs));
    m_gapWait(GapMs);
}

void PlayerController::StopAndClose()
{
    try {
        if (PlayInProgress(m_audio.mode()))
            m_audio.stop();
    } catch (const AppError &) {
    }
    try {
        m_audio.close();
    } catch (const AppError &) {
    }
}

void PlayerController::PrepareSkip()
{
    FSkipPending = m_source.skipPlay();
    FSkipBegin = m_source.skipBeginSeconds() * 1000;
    FSkipEnd = qint32(m_audio.length()) - m_source.skipEndSeconds() * 1000;
    if (FSkipBegin >= FSkipEnd)
        FSkipPending = false;
}

void PlayerController::ChangeSong()
{
    Timer1.stop();
    const quint64 cut = std::exchange(m_currentPlay, 0);
    StopAndClose();
    FSongNo = m_entry + 1;
    showSongNumber();
    Q_EMIT repaintRequested();
    OpenAndPlay(m_source.songPath(FSongNo - 1));
    awaitCutNotice(psSwitched, psPlaying, cut);
    PrepareSkip();
}

void PlayerController::showSongNumber()
{
    Q_EMIT labelChanged(SongNumberText(FSongNo, m_source.songCount()));
}

void PlayerController::selectEntry(int index)
{
    m_entry = index;
    Q_EMIT entrySelected(index);
}

void PlayerController::setBar(int percent)
{
    m_bar = percent;
    Q_EMIT barChanged(percent);
}

// A state that swallows a notice is entered only while the cut play's notice is still to
// come. When that play had already ended and its notice was handled, waiting would swallow
// the end of the new play instead, and the player would stop after it.
void PlayerController::awaitCutNotice(TPlayState waiting, TPlayState steady, quint64 cut)
{
    if (cut != 0) {
        m_cutPlay = cut;
        FPlayState = waiting;
        return;
    }
    FPlayState = steady;
    Timer1.start();
}

void PlayerController::Timer1Timer()
{
    Timer1.stop();
    const qint64 p = m_audio.position();
    const qint64 n = m_audio.length();
    setBar(n > 0 ? int(p * 100 / n) : 0);
    if (FSkipPending && p >= FSkipBegin) {
        FSkipPending = false;
        FSavedState = psPlaying;
        const quint64 cut = std::exchange(m_currentPlay, 0);
        m_audio.seek(FSkipEnd);
        m_currentPlay = m_audio.play();
        awaitCutNotice(psJumped, psPlaying, cut);
    }
    Timer1.start();
}

void PlayerController::ScrollBar1Scroll(int scrollCode, int position)
{
    Timer1.stop();
    m_bar = position;
    if (FPlayState != psSeeking) {
        FSkipPending = false;
        FSavedState = FPlayState;
        FPlayState = psSeeking;
        return;
    }
    if (scrollCode != scEndScroll)
        return;
    const quint64 cut = std::exchange(m_currentPlay, 0);
    m_audio.seek(m_audio.length() / 100 * m_bar);
    if (FSavedState == psPaused)
        return;
    m_currentPlay = m_audio.play();
    awaitCutNotice(psJumped, FSavedState, cut);
}

void PlayerController::MediaPlayer1Notify(AudioDevice::Notice notice, quint64 play)
{
    // Only a notice the player waits for moves it: the end of the current play, or the
    // notice of the play a waiting state cut short. Any other is of a play long gone.
    if (play == 0 || (play != m_currentPlay && play != m_cutPlay))
        return;
    (play == m_currentPlay ? m_currentPlay : m_cutPlay) = 0;
    Timer1.stop();
    if (notice == AudioDevice::Notice::Failed)
        outputFailed();
    switch (FPlayState) {
    case psIdle:
    case psSeeking:
    case psPaused:
        return;
    case psJumped:
        FPlayState = FSavedState;
        Timer1.start();
        return;
    case psResumed:
    case psSwitched:
        FPlayState = psPlaying;
        Timer1.start();
        return;
    case psPlaying:
        break;
    }
    nextSong();
}

// The current song has ended by itself.
void PlayerController::nextSong()
{
    if (FSongNo >= m_source.songCount())
        return; // the last song has ended: silent, open at its end, the dialog still shown
    FPlayState = psIdle;
    StopAndClose();
    if (!m_shown)
        return;
    ++FSongNo;
    showSongNumber();
    selectEntry(FSongNo - 1);
    Q_EMIT repaintRequested();
    OpenAndPlay(m_source.songPath(FSongNo - 1));
    PrepareSkip();
    FPlayState = psPlaying;
    Timer1.start();
}

// A failed output is no end of the song: the player stops where it is and waits for the
// user, who may play again, pick a song or close.
void PlayerController::outputFailed()
{
    FPlayState = psIdle;
    throw AppError(m_audio.failure());
}

void PlayerController::BitBtnPauseClick()
{
    if (FPlayState == psPaused)
        return;
    Timer1.stop();
    FPlayState = psPaused;
    m_audio.pause();
}

void PlayerController::BitBtnPlayClick()
{
    if (FPlayState == psPlaying || FPlayState == psResumed)
        return;
    Timer1.stop();
    FPlayState = psResumed;
    const quint64 cut = std::exchange(m_currentPlay, 0);
    m_currentPlay = m_audio.play();
    if (cut != 0)
        m_cutPlay = cut;
    else
        FPlayState = psPlaying; // nothing was cut short: no notice to wait for
    Timer1.start();
}

void PlayerController::BitBtnPrevClick()
{
    if (m_entry <= 0)
        return;
    selectEntry(m_entry - 1);
    ChangeSong();
}

void PlayerController::BitBtnNextClick()
{
    if (m_entry >= m_entryCount - 1)
        return;
    selectEntry(m_entry + 1);
    ChangeSong();
}

// The list also reports a pick of the entry already selected: no change of song.
void PlayerController::ComboBoxWavNameOnChange(int index)
{
    m_entry = index;
    if (index != FSongNo - 1)
        ChangeSong();
}

void PlayerController::Button1Click()
{
    Timer1.stop();
    StopAndClose();
    FPlayState = psIdle;
    m_currentPlay = 0;
    m_cutPlay = 0;
    Q_EMIT closeRequested();
}
