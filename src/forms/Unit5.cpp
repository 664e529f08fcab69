#include "Unit5.h"

#include "Fonts.h"
#include "FormLook.h"
#include "HandlerGuard.h"
#include "ProductInfo.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QWindow>

#include <iterator>

using namespace Qt::StringLiterals;

TForm5::TForm5(const Services &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_player(*services.audio, m_source)
{
    setWindowTitle(ProductInfo::Title.toString());
    setFont(WindowFont());
    setFixedSize(278, 105);
    setupPanel();
    setupGlyphButtons();
    setupButton();
    connectPlayer();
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
    connect(ComboBoxWavName, &QComboBox::activated, this,
            guarded(&m_player, &PlayerController::ComboBoxWavNameOnChange));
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

// The player's events reach it here, each guarded: an error ends the handler and is shown.
void TForm5::connectPlayer()
{
    connect(m_player.timer(), &QTimer::timeout, this, guarded(&m_player, &PlayerController::Timer1Timer));
    connect(&m_player.device(), &AudioDevice::notify, this, guarded(&m_player, &PlayerController::MediaPlayer1Notify));
    connect(&m_player, &PlayerController::listFilled, this, [this](const QStringList &names) {
        ComboBoxWavName->clear();
        ComboBoxWavName->addItems(names);
        ComboBoxWavName->setCurrentIndex(0);
    });
    connect(&m_player, &PlayerController::entrySelected, ComboBoxWavName, &QComboBox::setCurrentIndex);
    connect(&m_player, &PlayerController::labelChanged, Label1, &QLabel::setText);
    connect(&m_player, &PlayerController::barChanged, this, &TForm5::showBar);
    connect(&m_player, &PlayerController::repaintRequested, this, [this] { repaint(); });
    connect(&m_player, &PlayerController::closeRequested, this, [this] { QDialog::reject(); });
}

void TForm5::showBar(int percent)
{
    m_settingBar = true;
    ScrollBar1->setValue(percent);
    m_settingBar = false;
}

void TForm5::ScrollBar1Scroll(int scrollCode)
{
    m_player.ScrollBar1Scroll(scrollCode, ScrollBar1->sliderPosition());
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
    using P = PlayerController;
    const auto userScroll = [this](int code) {
        m_barActive = true;
        ScrollBar1Scroll(code);
    };
    connect(ScrollBar1, &QScrollBar::sliderPressed, this, guarded([userScroll] { userScroll(P::scTrack); }));
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, guarded([userScroll](int action) {
                static constexpr int codes[] = {P::scPosition, P::scLineDown, P::scLineUp, P::scPageDown,
                                                P::scPageUp,   P::scTop,      P::scBottom, P::scTrack};
                userScroll(action >= 0 && action < int(std::size(codes)) ? codes[action] : P::scPosition);
            }));
    // A value set from outside a mouse action, as a screen reader sets it, is a whole move:
    // it seeks as a finished drag does.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, guarded([this] {
                if (m_barActive || m_settingBar)
                    return;
                ScrollBar1Scroll(P::scPosition);
                ScrollBar1Scroll(P::scEndScroll);
            }));
}

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBar1) {
        // The action is over once the bar has taken the release: a value it sets on the
        // way is still the user's.
        if (event->type() == QEvent::MouseButtonRelease && m_barActive)
            QMetaObject::invokeMethod(this, guarded([this] {
                                          if (std::exchange(m_barActive, false))
                                              ScrollBar1Scroll(PlayerController::scEndScroll);
                                      }),
                                      Qt::QueuedConnection);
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
    m_player.setShown(true);
    m_activatePending = true;
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    if (windowHandle()->isExposed())
        postActivate();
}

void TForm5::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        m_player.setShown(false);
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

void TForm5::reject()
{
    Button1Click();
}
