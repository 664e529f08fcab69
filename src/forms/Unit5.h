#pragma once
// Form5: the preview player, which plays the selection song by song.

#include "AudioDevice.h"
#include "Services.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

enum TPlayState : quint8 {
    psIdle = 0,    // no song in progress for the player
    psSeeking = 2, // the bar is being moved, or was moved while paused
    psJumped = 3,  // seek and play issued; the next notice is the cut play's
    psPaused = 4,
    psResumed = 5,  // Play pressed; the next notice is the replaced play's
    psSwitched = 6, // another song chosen; the next notice is the stopped play's
    psPlaying = 7,  // the next notice is the end of the song
};

class TForm5 final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 180;

    explicit TForm5(const Services &services, QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBoxWavName = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    QPushButton *BitBtnPause = nullptr;
    QPushButton *BitBtnPlay = nullptr;
    QPushButton *BitBtnPrev = nullptr;
    QPushButton *BitBtnNext = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer *Timer1 = nullptr;

    TPlayState FPlayState = psIdle;
    TPlayState FSavedState = psIdle;
    bool FSkipPending = false;
    qint32 FSkipBegin = 0;
    qint32 FSkipEnd = 0;
    qint32 FSongNo = 0;

    // Scroll codes of the position bar; only the end of a scroll action is examined.
    enum ScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

    // The wait between opening a song and playing it (milliseconds); tests replace it.
    void setGapWait(std::function<void(int)> wait) { m_gapWait = std::move(wait); }

    void FormActivate();
    void MediaPlayer1Notify(AudioDevice::Notice notice);
    void Timer1Timer();
    void ScrollBar1Scroll(int scrollCode);
    void ComboBoxWavNameOnChange(int index);
    void BitBtnPauseClick();
    void BitBtnPlayClick();
    void BitBtnPrevClick();
    void BitBtnNextClick();
    void Button1Click();

    void reject() override; // Esc and the window manager's close end up at Close

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupPanel();
    void setupGlyphButtons();
    void setupButton();
    QPushButton *addGlyphButton(const QString &glyph, const QString &name, int x, void (TForm5::*click)());
    void watchScrollBar();
    void postActivate();

    // `silentMs`: how long the sound has already been silent, counted into the gap.
    void OpenAndPlay(const QString &path, qint64 silentMs = 0);
    void StopAndClose();
    void PrepareSkip();
    void ChangeSong();
    void ShowSongNumber();
    void AwaitCutNotice(TPlayState waiting, TPlayState steady);
    [[noreturn]] void OutputFailed();

    AudioDevice &m_audio;
    std::function<void(int)> m_gapWait;
    bool m_activatePending = false;
    bool m_barActive = false; // a user scroll action is under way on the bar
};
