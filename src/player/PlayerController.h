#pragma once
// The preview player's logic: which song of the selection plays, the skip jump, the
// position bar, and which of the device's notices ends which play. The player dialog
// shows it and forwards its events; a test drives it with no window and no sound.

#include "AudioDevice.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class PlayerSource;

enum TPlayState : quint8 {
    psIdle = 0,    // no song in progress for the player
    psSeeking = 2, // the bar is being moved, or was moved while paused
    psJumped = 3,  // seek and play issued; the next notice is the cut play's
    psPaused = 4,
    psResumed = 5,  // Play pressed; the next notice is the replaced play's
    psSwitched = 6, // another song chosen; the next notice is the stopped play's
    psPlaying = 7,  // the next notice is the end of the song
};

class PlayerController final : public QObject
{
    Q_OBJECT

public:
    // Scroll codes of the position bar; only the end of a scroll action is examined.
    enum ScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

    static constexpr int GapMs = 1800;
    static constexpr int TickMs = 200;

    PlayerController(AudioDevice &device, const PlayerSource &source, QObject *parent = nullptr);

    AudioDevice &device() const { return m_audio; }
    // The 200 ms timer of the position and the skip jump; whoever shows the player connects
    // it to Timer1Timer, as it connects the device's notices to MediaPlayer1Notify.
    QTimer *timer() { return &Timer1; }
    const QTimer *timer() const { return &Timer1; }
    // The hold of the dialog while the gap's silence plays (milliseconds); tests replace it.
    void setGapWait(std::function<void(int)> wait) { m_gapWait = std::move(wait); }
    // Whether the player's dialog is on screen: once it is gone, no further song starts.
    void setShown(bool shown) { m_shown = shown; }

    TPlayState playState() const { return FPlayState; }
    TPlayState savedState() const { return FSavedState; }
    bool skipPending() const { return FSkipPending; }
    qint32 skipBegin() const { return FSkipBegin; }
    qint32 skipEnd() const { return FSkipEnd; }
    qint32 songNo() const { return FSongNo; }
    int entry() const { return m_entry; }     // the song list's selected entry
    int barPosition() const { return m_bar; } // percent of the song played

    void FormActivate();
    void MediaPlayer1Notify(AudioDevice::Notice notice, quint64 play);
    void Timer1Timer();
    // A scroll event of the bar made by the user, with the position the bar then shows.
    void ScrollBar1Scroll(int scrollCode, int position);
    void ComboBoxWavNameOnChange(int index);
    void BitBtnPauseClick();
    void BitBtnPlayClick();
    void BitBtnPrevClick();
    void BitBtnNextClick();
    void Button1Click();

Q_SIGNALS:
    // The song list holds these names, its first entry selected.
    void listFilled(const QStringList &names);
    void entrySelected(int index);
    void labelChanged(const QString &text);
    void barChanged(int percent);
    // The dialog is to show its new state now, before the blocking steps that follow.
    void repaintRequested();
    void closeRequested();

private:
    void OpenAndPlay(const QString &path);
    void StopAndClose();
    void PrepareSkip();
    void ChangeSong();
    void showSongNumber();
    void selectEntry(int index);
    void setBar(int percent);
    void nextSong();
    void awaitCutNotice(TPlayState waiting, TPlayState steady, quint64 cut);
    [[noreturn]] void outputFailed();

    AudioDevice &m_audio;
    const PlayerSource &m_source;
    QTimer Timer1;
    std::function<void(int)> m_gapWait;

    TPlayState FPlayState = psIdle;
    TPlayState FSavedState = psIdle;
    bool FSkipPending = false;
    qint32 FSkipBegin = 0;
    qint32 FSkipEnd = 0;
    qint32 FSongNo = 0;

    // The play whose end is awaited, and the one cut short whose notice a waiting state
    // swallows; 0 for none. Tied to the notices by their play numbers, so a notice of any
    // other play, however late, changes nothing.
    quint64 m_currentPlay = 0;
    quint64 m_cutPlay = 0;
    int m_entryCount = 0;
    int m_entry = -1;
    int m_bar = 0;
    bool m_shown = false;
};
