#include "Unit5.h"

#include "AppError.h"
#include "AudioDevice.h"
#include "Fonts.h"
#include "FormLook.h"
#include "Forms.h"
#include "HandlerGuard.h"
#include "ProductInfo.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int GapMs = 1800;
constexpr int TickMs = 200;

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

TForm5::TForm5(const Services &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_audio(*services.audio)
    , m_gapWait([](int ms) { QThread::msleep(ulong(ms)); })
{
    setWindowTitle(ProductInfo::Title.toString());
    setFont(WindowFont());
    setFixedSize(278, 105);
    setupPanel();
    setupGlyphButtons();
    setupButton();
    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMs);
    connect(Timer1, &QTimer::timeout, this, guarded(this, &TForm5::Timer1Timer));
    connect(&m_audio, &AudioDevice::notify, this, guarded(this, &TForm5::MediaPlayer1Notify));
    setTabOrder(Button1, ComboBoxWavName);
}

void TForm5::setupPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 4, 279, 66);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1 = new QLabel(u"1/14"_s, Panel1);
    Label1->setGeometry(3, 14, 38, 12);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFont(FigureFont(SmallFont()));
    ComboBoxWavName = new QComboBox(Panel1);
    ComboBoxWavName->setGeometry(42, 10, 221, 20);
    ComboBoxWavName->setFocusPolicy(Qt::StrongFocus);
    ComboBoxWavName->installEventFilter(this);
    connect(ComboBoxWavName, &QComboBox::activated, this, guarded(this, &TForm5::ComboBoxWavNameOnChange));
    ScrollBar1 = new QScrollBar(Qt::Horizontal, Panel1);
    ScrollBar1->setGeometry(27, 34, 220, 15);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setPageStep(1); // a click beside the thumb moves one percent
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    ScrollBar1->setAccessibleName(u"演奏位置"_s);
    watchScrollBar();
    Bevel1 = new QFrame(Panel1);
    Bevel1->setGeometry(12, 48, 248, 2);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
}

// Laid over the ends of the bar, as the design has them.
void TForm5::setupGlyphButtons()
{
    BitBtnPause = addGlyphButton(u":/glyph-pause.png"_s, u"一時停止"_s, 12, &TForm5::BitBtnPauseClick);
    BitBtnPlay = addGlyphButton(u":/glyph-play.png"_s, u"演奏"_s, 28, &TForm5::BitBtnPlayClick);
    BitBtnPrev = addGlyphButton(u":/glyph-prev.png"_s, u"前の曲"_s, 231, &TForm5::BitBtnPrevClick);
    BitBtnNext = addGlyphButton(u":/glyph-next.png"_s, u"次の曲"_s, 246, &TForm5::BitBtnNextClick);
}

// A glyph says nothing to a screen reader, so each button carries a name; no tool tip.
QPushButton *TForm5::addGlyphButton(const QString &glyph, const QString &name, int x, void (TForm5::*click)())
{
    auto *button = new QPushButton(QIcon(glyph), QString(), Panel1);
    button->setAccessibleName(name);
    button->setGeometry(x, 34, 15, 15);
    button->setIconSize(QSize(8, 8));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->raise();
    connect(button, &QPushButton::clicked, this, guarded(this, click));
    return button;
}

void TForm5::setupButton()
{
    Button1 = new QPushButton(u"&Close"_s, this);
    Button1->setGeometry(196, 76, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TForm5::Button1Click));
}

// Scroll events come from the user only: actions while the bar is pressed, and the end
// of the action when it is released. Setting the position from the program gives none.
void TForm5::watchScrollBar()
{
    ScrollBar1->installEventFilter(this);
    const auto userScroll = [this](int code) {
        m_barActive = true;
        ScrollBar1Scroll(code);
    };
    connect(ScrollBar1, &QScrollBar::sliderPressed, this, guarded([userScroll] { userScroll(scTrack); }));
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, guarded([userScroll](int action) {
                static constexpr int codes[] = {scPosition, scLineDown, scLineUp, scPageDown,
                                                scPageUp,   scTop,      scBottom, scTrack};
                userScroll(action >= 0 && action < int(std::size(codes)) ? codes[action] : scPosition);
            }));
}

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBar1) {
        if (event->type() == QEvent::MouseButtonRelease && std::exchange(m_barActive, false))
            QMetaObject::invokeMethod(this, guarded([this] { ScrollBar1Scroll(scEndScroll); }), Qt::QueuedConnection);
        else if (event->type() == QEvent::Wheel)
            return true; // a wheel turn has no end of scroll: the bar ignores it
    } else if (watched == ComboBoxWavName && event->type() == QEvent::Wheel && !ComboBoxWavName->hasFocus()) {
        return true; // only the list with the focus takes the wheel
    } else if (watched == windowHandle() && event->type() == QEvent::Expose && m_activatePending
               && windowHandle()->isExposed()) {
        postActivate();
    }
    return QDialog::eventFilter(watched, event);
}

// Each showing starts playing once the dialog is on screen, so the list and the number
// show during the blocking steps; coming back from another program changes nothing.
void TForm5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentreOnScreen(this);
    // The first tab stop, not the list: a stray arrow key or wheel notch there would
    // switch songs, each switch holding the dialog for the gap.
    Button1->setFocus(Qt::OtherFocusReason);
    m_activatePending = true;
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    if (windowHandle()->isExposed())
        postActivate();
}

void TForm5::postActivate()
{
    m_activatePending = false;
    QMetaObject::invokeMethod(this, guarded([this] {
                                  if (isVisible())
                                      FormActivate();
                              }),
                              Qt::QueuedConnection);
}

void TForm5::FormActivate()
{
    const SongList &songs = Form1->songs();
    const int count = songs.count();
    FSongNo = 0;
    ComboBoxWavName->clear();
    Label1->setText(SongNumberText(count > 0 ? 1 : 0, count));
    for (int i = 0; i < count; ++i)
        ComboBoxWavName->addItem(songs.item(i).caption);
    ComboBoxWavName->setCurrentIndex(0);
    repaint();
    if (count == 0)
        return; // the play command is off for an empty selection; nothing to play
    FSongNo = 1;
    OpenAndPlay(songs.item(0).path());
    PrepareSkip();
    FPlayState = psPlaying;
    Timer1->start();
}

void TForm5::OpenAndPlay(const QString &path, qint64 silentMs)
{
    m_audio.open(path);
    ScrollBar1->setMaximum(100);
    ScrollBar1->setValue(0);
    if (Form3->ChkBoxSpace->isChecked())
        m_gapWait(int(GapMs - std::clamp<qint64>(silentMs, 0, GapMs)));
    m_audio.play();
}

void TForm5::StopAndClose()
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

void TForm5::PrepareSkip()
{
    FSkipPending = Form1->PlayMenuShortSkipMode->isChecked();
    FSkipBegin = Form3->TrackBarBegin->value() * 1000;
    FSkipEnd = qint32(m_audio.length()) - Form3->TrackBarEnd->value() * 1000;
    if (FSkipBegin >= FSkipEnd)
        FSkipPending = false;
}

void TForm5::ChangeSong()
{
    Timer1->stop();
    StopAndClose();
    FSongNo = ComboBoxWavName->currentIndex() + 1;
    ShowSongNumber();
    OpenAndPlay(Form1->songs().item(FSongNo - 1).path());
    AwaitCutNotice(psSwitched, psPlaying);
    PrepareSkip();
}

void TForm5::ShowSongNumber()
{
    Label1->setText(SongNumberText(FSongNo, Form1->songs().count()));
    repaint();
}

// A state that swallows a notice is entered only while one is still to come. When the
// play that was cut short had already ended and its notice was handled, waiting would
// swallow the end of the new play instead, and the player would stop after it.
void TForm5::AwaitCutNotice(TPlayState waiting, TPlayState steady)
{
    if (m_audio.noticePending()) {
        FPlayState = waiting;
        return;
    }
    FPlayState = steady;
    Timer1->start();
}

void TForm5::Timer1Timer()
{
    Timer1->stop();
    const qint64 p = m_audio.position();
    const qint64 n = m_audio.length();
    ScrollBar1->setValue(n > 0 ? int(p * 100 / n) : 0);
    if (FSkipPending && p >= FSkipBegin) {
        FSkipPending = false;
        FSavedState = psPlaying;
        m_audio.seek(FSkipEnd);
        m_audio.play();
        AwaitCutNotice(psJumped, psPlaying);
    }
    Timer1->start();
}

void TForm5::ScrollBar1Scroll(int scrollCode)
{
    Timer1->stop();
    if (FPlayState != psSeeking) {
        FSkipPending = false;
        FSavedState = FPlayState;
        FPlayState = psSeeking;
        return;
    }
    if (scrollCode != scEndScroll)
        return;
    m_audio.seek(m_audio.length() / 100 * ScrollBar1->value());
    if (FSavedState == psPaused)
        return;
    m_audio.play();
    AwaitCutNotice(psJumped, FSavedState);
}

void TForm5::MediaPlayer1Notify(AudioDevice::Notice notice)
{
    Timer1->stop();
    if (notice == AudioDevice::Notice::Failed && FPlayState != psIdle)
        OutputFailed();
    switch (FPlayState) {
    case psIdle:
    case psSeeking:
    case psPaused:
        return;
    case psJumped:
        FPlayState = FSavedState;
        Timer1->start();
        return;
    case psResumed:
    case psSwitched:
        FPlayState = psPlaying;
        Timer1->start();
        return;
    case psPlaying:
        break;
    }
    const int count = Form1->songs().count();
    if (FSongNo >= count)
        return; // the last song has ended: silent, open at its end, the dialog still shown
    // The gap counts from the end of the sound, which the device's notice may follow late.
    const qint64 silentMs = m_audio.silentForMs();
    FPlayState = psIdle;
    StopAndClose();
    if (!isVisible())
        return;
    ++FSongNo;
    ComboBoxWavName->setCurrentIndex(FSongNo - 1);
    ShowSongNumber();
    OpenAndPlay(Form1->songs().item(FSongNo - 1).path(), silentMs);
    PrepareSkip();
    FPlayState = psPlaying;
    Timer1->start();
}

// A failed output is no end of the song: the player stops where it is and waits for the
// user, who may play again, pick a song or close.
void TForm5::OutputFailed()
{
    FPlayState = psIdle;
    throw AppError(m_audio.failure());
}

void TForm5::BitBtnPauseClick()
{
    if (FPlayState == psPaused)
        return;
    Timer1->stop();
    FPlayState = psPaused;
    m_audio.pause();
}

void TForm5::BitBtnPlayClick()
{
    if (FPlayState == psPlaying || FPlayState == psResumed)
        return;
    Timer1->stop();
    FPlayState = psResumed;
    m_audio.play();
    AwaitCutNotice(psResumed, psPlaying);
}

void TForm5::BitBtnPrevClick()
{
    const int index = ComboBoxWavName->currentIndex();
    if (index <= 0)
        return;
    ComboBoxWavName->setCurrentIndex(index - 1);
    ChangeSong();
}

void TForm5::BitBtnNextClick()
{
    const int index = ComboBoxWavName->currentIndex();
    if (index >= ComboBoxWavName->count() - 1)
        return;
    ComboBoxWavName->setCurrentIndex(index + 1);
    ChangeSong();
}

void TForm5::ComboBoxWavNameOnChange(int index)
{
    if (index != FSongNo - 1)
        ChangeSong();
}

void TForm5::Button1Click()
{
    Timer1->stop();
    StopAndClose();
    FPlayState = psIdle;
    QDialog::reject();
}

void TForm5::reject()
{
    Button1Click();
}
