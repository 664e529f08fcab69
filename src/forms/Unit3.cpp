/*
 * Lets the user edit two check boxes and two skip times, and keeps a copy of the last accepted
 * state. Each time has a slider and an edit: moving the slider rewrites the edit, and leaving the
 * edit sets the slider, whose value is the one stored. OK validates both edits and commits the
 * controls to the FSaved fields. Closing then runs FormClose through done, which loads those
 * fields back into the controls, so a close without OK undoes the changes.
 */
#include "Unit3.h"

#include "Fonts.h"
#include "FormLook.h"
#include "HandlerGuard.h"
#include "SkipSeconds.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Text that TypedSkipSeconds turns down becomes DefaultSkipSeconds. The edit is written here as
// well, because a slider already at that value sends no valueChanged, and the rejected text would
// stay.
void ValidateInto(QLineEdit *edit, QSlider *trackBar)
{
    const int seconds = TypedSkipSeconds(edit->text()).value_or(DefaultSkipSeconds);
    trackBar->setValue(seconds);
    edit->setText(QString::number(seconds));
}

} // namespace

TForm3::TForm3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"環境"_s);
    setFont(WindowFont());
    setFixedSize(295, 222);
    // Comes before the page steps, since it also makes PageControl1, to which they add their tabs.
    setupButtons();
    setupGeneralPage();
    setupSkipPage();
    setupTabOrder();
    CommitSettings(); // FormCreate: the design states are the first committed values
}

void TForm3::setupButtons()
{
    ButtonOK = new QPushButton(u"&OK"_s, this);
    ButtonOK->setGeometry(133, 190, 75, 25);
    // OK takes Enter while the focus is on a control such as an edit; a focused push button in a
    // dialog takes Enter itself.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, guarded(this, &TForm3::ButtonOKClick));
    ButtonCancel = new QPushButton(u"&Cancel"_s, this);
    ButtonCancel->setGeometry(213, 190, 75, 25);
    connect(ButtonCancel, &QPushButton::clicked, this, guarded(this, &TForm3::ButtonCancelClick));
    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(2, 4, 289, 181);
}

void TForm3::setupGeneralPage()
{
    // Made without a parent, because addTab hands the page over to the tab widget, which owns it
    // from then on.
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet1, u"一般"_s);
    ChkBoxSpace = new QCheckBox(u"曲間をあけて演奏する(&S)"_s, TabSheet1);
    ChkBoxSpace->move(20, 20);
    ChkBoxSpace->setChecked(true);
    ChkBoxDetailGraph = new QCheckBox(u"情報表示時のｸﾞﾗﾌは詳細を表示(&G)"_s, TabSheet1);
    ChkBoxDetailGraph->move(20, 37);
}

void TForm3::setupSkipPage()
{
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet2, u"ｽｷｯﾌﾟ演奏"_s);
    Label1 = addLabel(TabSheet2, u"曲の開始(&B):"_s, 16, 26);
    EditBegin = addEdit(TabSheet2, 92, 20);
    // A label's mnemonic works through its buddy: Alt+B puts the focus in EditBegin.
    Label1->setBuddy(EditBegin);
    Label2 = addLabel(TabSheet2, u"秒間演奏する"_s, 128, 26);
    TrackBarBegin = addTrackBar(TabSheet2, 84, 43);
    Label3 = addLabel(TabSheet2, u"曲の終了(&E):"_s, 16, 90);
    EditEnd = addEdit(TabSheet2, 92, 84);
    Label3->setBuddy(EditEnd);
    Label4 = addLabel(TabSheet2, u"秒間演奏する"_s, 128, 90);
    TrackBarEnd = addTrackBar(TabSheet2, 84, 107);
    // The sliders and edits were all made with DefaultSkipSeconds, so each pair already agrees
    // before the first signal.
    connect(TrackBarBegin, &QSlider::valueChanged, this, guarded(this, &TForm3::TrackBarBeginChange));
    connect(TrackBarEnd, &QSlider::valueChanged, this, guarded(this, &TForm3::TrackBarEndChange));
}

void TForm3::setupTabOrder()
{
    // The loop links neighbours: i = 1 ties ButtonCancel to PageControl1, and i = 8 ties
    // TrackBarEnd to ButtonOK. showEvent focuses the first entry by name, so change both together.
    const QList<QWidget *> chain{ButtonCancel,  PageControl1, ChkBoxSpace, ChkBoxDetailGraph, EditBegin,
                                 TrackBarBegin, EditEnd,      TrackBarEnd, ButtonOK};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

QLabel *TForm3::addLabel(QWidget *page, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, page);
    PlaceLabel(label, x, y);
    return label;
}

QLineEdit *TForm3::addEdit(QWidget *page, int x, int y)
{
    auto *edit = new QLineEdit(QString::number(DefaultSkipSeconds), page);
    edit->setGeometry(x, y, 29, 20);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false); // digits only: no composition
    // The dialog learns through this filter that the focus has left the edit.
    edit->installEventFilter(this);
    return edit;
}

QSlider *TForm3::addTrackBar(QWidget *page, int x, int y)
{
    auto *trackBar = new QSlider(Qt::Horizontal, page);
    trackBar->setGeometry(x, y, 150, 31);
    // setValue clamps to the range in force, so the range is set first.
    trackBar->setRange(MinSkipSeconds, MaxSkipSeconds);
    trackBar->setValue(DefaultSkipSeconds);
    trackBar->setTickInterval(10);
    trackBar->setTickPosition(QSlider::TicksBelow);
    return trackBar;
}

void TForm3::TrackBarBeginChange()
{
    // This cannot loop, since setting the text does not move the slider; only ValidateInto does
    // that.
    EditBegin->setText(QString::number(TrackBarBegin->value()));
}

void TForm3::TrackBarEndChange()
{
    EditEnd->setText(QString::number(TrackBarEnd->value()));
}

void TForm3::EditBeginExit()
{
    ValidateInto(EditBegin, TrackBarBegin);
}

void TForm3::EditEndExit()
{
    ValidateInto(EditEnd, TrackBarEnd);
}

// Enter with the focus still in an edit moves no focus, so the edits are read here too.
void TForm3::ButtonOKClick()
{
    EditBeginExit();
    EditEndExit();
    // Must come before accept, which leads through done to RestoreSettings. If the user clears a
    // box that was saved as true, this stores false and the restore keeps it cleared; without it
    // the tick would return.
    CommitSettings();
    accept();
}

void TForm3::ButtonCancelClick()
{
    reject();
}

void TForm3::FormClose()
{
    RestoreSettings();
    // The next showing then opens on the first page.
    PageControl1->setCurrentWidget(TabSheet1);
}

void TForm3::CommitSettings()
{
    FSavedSpace = ChkBoxSpace->isChecked();
    FSavedDetailGraph = ChkBoxDetailGraph->isChecked();
    // The times are read from the sliders, so text not yet validated does not count, and the two
    // calls below overwrite it.
    FSavedBegin = TrackBarBegin->value();
    FSavedEnd = TrackBarEnd->value();
    TrackBarBeginChange();
    TrackBarEndChange();
}

void TForm3::RestoreSettings()
{
    ChkBoxSpace->setChecked(FSavedSpace);
    ChkBoxDetailGraph->setChecked(FSavedDetailGraph);
    TrackBarBegin->setValue(FSavedBegin);
    TrackBarEnd->setValue(FSavedEnd);
    // Called directly, because a slider still at its saved value sends no signal, and half-typed
    // text would survive Esc.
    TrackBarBeginChange();
    TrackBarEndChange();
}

void TForm3::done(int result)
{
    // Restored before QDialog::done, so the controls hold the committed values by the time exec
    // returns.
    FormClose();
    QDialog::done(result);
}

// Each showing starts at the first tab stop, wherever the last one left the focus.
void TForm3::showEvent(QShowEvent *event)
{
    // A spontaneous show event comes from the window system, as after minimising, and then place
    // and focus are kept.
    if (!event->spontaneous()) {
        CentreOnScreen(this);
        ButtonCancel->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

// An edit's value counts once the focus leaves it; a context menu opening over it
// is not leaving.
bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == EditBegin)
            EditBeginExit();
        else if (watched == EditEnd)
            EditEndExit();
    }
    // The event is passed on, so the edit still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}
