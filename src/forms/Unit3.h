/*
 * Holds the option values in the state of public controls, with a private copy in the FSaved
 * fields. CommitSettings copies the controls to the fields and RestoreSettings copies them back,
 * so after a close the controls show the last committed values. While the dialog is open they may
 * show changes that are not accepted yet.
 */
#pragma once
// Form3: the options dialog, whose controls the other windows read.

#include "SkipSeconds.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

class TForm3 final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 190;

    explicit TForm3(QWidget *parent = nullptr);

    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr; // "一般"
    QCheckBox *ChkBoxSpace = nullptr;
    QCheckBox *ChkBoxDetailGraph = nullptr;
    QWidget *TabSheet2 = nullptr; // skip play
    QLabel *Label1 = nullptr;
    QLineEdit *EditBegin = nullptr;
    QLabel *Label2 = nullptr;
    // Holds the number for its pair; EditBegin may contain unchecked text until it loses the
    // focus.
    QSlider *TrackBarBegin = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *EditEnd = nullptr;
    QLabel *Label4 = nullptr;
    QSlider *TrackBarEnd = nullptr;

    void TrackBarBeginChange();
    void TrackBarEndChange();
    void EditBeginExit();
    void EditEndExit();
    void ButtonOKClick();
    void ButtonCancelClick();
    void FormClose();

    // Has to run before done for changes to last, as ButtonOKClick does.
    void CommitSettings();
    void RestoreSettings();

    // Every way of closing ends here: OK, Cancel, Enter, Esc and the close box.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupButtons();
    void setupGeneralPage();
    void setupSkipPage();
    void setupTabOrder();
    QLabel *addLabel(QWidget *page, const QString &text, int x, int y);
    QLineEdit *addEdit(QWidget *page, int x, int y);
    QSlider *addTrackBar(QWidget *page, int x, int y);

    // The constructor's CommitSettings overwrites these four starting values with the controls'
    // states.
    bool FSavedSpace = true;
    bool FSavedDetailGraph = false;
    int FSavedBegin = DefaultSkipSeconds;
    int FSavedEnd = DefaultSkipSeconds;
};
