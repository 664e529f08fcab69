#pragma once
// Form5: the preview player's dialog, which shows the player and forwards its events.

#include "PlayerController.h"
#include "SelectionPlayerSource.h"
#include "Services.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

class TForm5 final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 180;
    using ScrollCode = PlayerController::ScrollCode;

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

    PlayerController &player() { return m_player; }
    const PlayerController &player() const { return m_player; }
    // The hold of the dialog while the gap's silence plays (milliseconds); tests replace it.
    void setGapWait(std::function<void(int)> wait) { m_player.setGapWait(std::move(wait)); }

    // The dialog's handlers, each the player's own.
    void FormActivate() { m_player.FormActivate(); }
    void Timer1Timer() { m_player.Timer1Timer(); }
    // A scroll event of the bar, at the position the bar shows now.
    void ScrollBar1Scroll(int scrollCode);
    void ComboBoxWavNameOnChange(int index) { m_player.ComboBoxWavNameOnChange(index); }
    void BitBtnPauseClick() { m_player.BitBtnPauseClick(); }
    void BitBtnPlayClick() { m_player.BitBtnPlayClick(); }
    void BitBtnPrevClick() { m_player.BitBtnPrevClick(); }
    void BitBtnNextClick() { m_player.BitBtnNextClick(); }
    void Button1Click() { m_player.Button1Click(); }

    void reject() override; // Esc and the window manager's close end up at Close

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupPanel();
    void setupGlyphButtons();
    void setupButton();
    QPushButton *addGlyphButton(const QString &glyph, const QString &name, int x, void (TForm5::*click)());
    void watchScrollBar();
    void connectPlayer();
    void showBar(int percent);
    void postActivate();

    SelectionPlayerSource m_source;
    PlayerController m_player;
    bool m_activatePending = false;
    bool m_barActive = false;  // a user scroll action is under way on the bar
    bool m_settingBar = false; // the bar is moved by the player, not by the user
};
