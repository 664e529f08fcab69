/*
 * Shows figures and a pie chart for the selected songs of a list. The constructor builds the
 * widgets, with the chart to the left of a fixed column of labels and the OK button. FillUsageInfo
 * then writes the labels and appends one slice per usage figure to Series1. Closing goes through
 * done, which empties the series so that the next fill starts from an empty chart.
 */
#include "Unit7.h"

#include "Fonts.h"
#include "FormLook.h"
#include "Forms.h"
#include "HandlerGuard.h"
#include "PieChart.h"
#include "PieSeries.h"
#include "SongList.h"
#include "Unit3.h"
#include "UsageInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm7::TForm7(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"選択ﾌｧｲﾙの情報"_s);
    QIcon icon(u":/songloft-32.png"_s);
    icon.addFile(u":/songloft-16.png"_s);
    setWindowIcon(icon);
    setFont(WindowFont());
    setupChart();
    setupPanels();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the chart stretches. At the initial width of 316 it gets 226, since Panel1 is fixed at
    // 90.
    layout->addWidget(Chart1, 1);
    layout->addWidget(Panel1);
    resize(316, 149);
}

void TForm7::setupChart()
{
    Chart1 = new PieChart(u"使用状況"_s, this);
    Series1 = Chart1->series();
}

void TForm7::setupPanels()
{
    Panel1 = new QWidget(this);
    Panel1->setFixedWidth(90);
    Panel3 = new QWidget(Panel1);
    Panel2 = new QWidget(Panel1);
    Panel2->setFixedHeight(36);
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Panel3 takes the height Panel2 leaves, 149 - 36 = 113 at the initial size. The lowest value
    // label ends at 90 + 13 = 103, so it still fits.
    column->addWidget(Panel3, 1);
    column->addWidget(Panel2);

    Label1 = new QLabel(u"選択曲数"_s, Panel3);
    PlaceLabel(Label1, 1, 13);
    Label2 = new QLabel(u"時間"_s, Panel3);
    PlaceLabel(Label2, 1, 45);
    Label3 = new QLabel(u"ﾃﾞｰﾀｻｲｽﾞ"_s, Panel3);
    PlaceLabel(Label3, 1, 77);
    LabelCount = addValueLabel(u"LabelCount"_s, 26);
    LabelTime = addValueLabel(u"LabelTime"_s, 56);
    LabelSize = addValueLabel(u"LabelSize"_s, 90);

    ButtonOK = new QPushButton(u"&OK"_s, Panel2);
    ButtonOK->setGeometry(7, 6, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, guarded(this, &TForm7::ButtonOKClick));
}

// Its design text is its name: FillUsageInfo always replaces it before it is seen.
QLabel *TForm7::addValueLabel(const QString &name, int y)
{
    auto *label = new QLabel(name, Panel3);
    label->setFont(SmallFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, y, 81, 13);
    return label;
}

void TForm7::ButtonOKClick()
{
    accept();
}

void TForm7::FormClose()
{
    // From the last slice to the first, so that removing one does not shift the index of those
    // still to go.
    for (int n = Series1->count() - 1; n >= 0; --n)
        Series1->remove(n);
}

void TForm7::done(int result)
{
    // FillUsageInfo only appends, so slices left here would be mixed with those of the next fill.
    FormClose();
    QDialog::done(result);
}

void TForm7::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as when a minimized window is restored.
    // Centring then would undo the place the user gave the window.
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

void FillUsageInfo(TForm7 *form, const SongList &list)
{
    // Form3 must exist by now. Its check boxes are read afresh at each fill, so a later change
    // shows only after the next one.
    const UsageFigures usage = ComputeUsage(list, Form3->ChkBoxDetailGraph->isChecked());
    form->LabelCount->setText(QString::number(usage.count));
    form->LabelTime->setText(usage.timeText());
    form->LabelTime->setToolTip(DiscFitText(usage.fit, Form3->ChkBoxSpace->isChecked()));
    form->LabelSize->setText(usage.sizeText());
    for (const UsageSlice &slice : usage.slices)
        form->Series1->append(slice.label, qreal(slice.seconds));
}
