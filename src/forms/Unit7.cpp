#include "Unit7.h"

#include "Fonts.h"
#include "FormLook.h"
#include "Forms.h"
#include "HandlerGuard.h"
#include "SongList.h"
#include "Unit3.h"
#include "UsageCallouts.h"
#include "UsageInfo.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal MaxPieSize = 0.7; // of the plot area's shorter side
constexpr qreal MinPieSize = 0.3;
constexpr qreal ArmPixels = 6;        // the line from a slice to its callout
constexpr qreal DepthFraction = 0.04; // the rim, as a part of the pie's diameter
constexpr int MarginPercent = 2;      // above and below the pie

// Each slice its own colour; the last slice never repeats the first beside it.
QColor SliceColour(qsizetype index, qsizetype count)
{
    static constexpr std::array<QRgb, 10> palette{0xe0463c, 0x3a9a48, 0xf2c230, 0x3d6fc4, 0xe58a2e,
                                                  0x8e5bb5, 0x2fa8a8, 0xe37bb0, 0x8a6a46, 0x9a9a9a};
    const auto size = qsizetype(palette.size());
    qsizetype pick = index % size;
    if (count > 1 && index == count - 1 && pick == 0)
        pick = 1;
    return QColor::fromRgb(palette[size_t(pick)]);
}

} // namespace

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
    layout->addWidget(Chart1, 1);
    layout->addWidget(Panel1);
    resize(316, 149);
}

// The chart deletes its series one by one; the rim must not follow them while
// it may already be gone.
TForm7::~TForm7()
{
    Series1->disconnect(this);
    Chart1->chart()->disconnect(this);
}

void TForm7::setupChart()
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);

    m_rim = new QPieSeries;
    Series1 = new QPieSeries;
    Series1->setName(u"使用状況"_s);
    chart->addSeries(m_rim); // first, so the pie is drawn over it
    chart->addSeries(Series1);
    connect(Series1, &QPieSeries::added, this, guarded(this, &TForm7::styleSlices));
    connect(Series1, &QPieSeries::removed, this, guarded(this, &TForm7::copyRim));
    connect(Series1, &QPieSeries::removed, this, guarded(this, &TForm7::fitToPlotArea));
    connect(chart, &QChart::plotAreaChanged, this, guarded(this, &TForm7::fitToPlotArea));

    Chart1 = new QChartView(chart, this);
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setBackgroundBrush(palette().window());
    Chart1->setMinimumSize(60, 60);
    Chart1->installEventFilter(this);
    m_callouts = new UsageCallouts(chart, Series1, ArmPixels);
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

// The automatic look of every slice, set again whenever slices are added, since
// the colour of the last one depends on how many there are.
void TForm7::styleSlices()
{
    const QList<QPieSlice *> slices = Series1->slices();
    for (qsizetype i = 0; i < slices.size(); ++i) {
        QPieSlice *slice = slices[i];
        slice->setColor(SliceColour(i, slices.size()));
        slice->setBorderColor(slice->color().darker(160));
        slice->setLabelVisible(false); // drawn by the callouts, which keep them apart
        slice->setLabelColor(Qt::black);
        slice->setLabelFont(font());
    }
    copyRim();
    fitToPlotArea();
}

void TForm7::copyRim()
{
    m_rim->clear();
    QList<QPieSlice *> edges; // appended at once: the chart rebuilds its markers per append
    for (QPieSlice *slice : Series1->slices()) {
        auto *edge = new QPieSlice(QString(), slice->value());
        edge->setColor(slice->color().darker(150));
        edge->setBorderColor(slice->color().darker(200));
        edges << edge;
    }
    m_rim->append(edges);
}

// The arm, the rim and the callouts are fixed in pixels, the plot area is not: the
// pie leaves room beside it for the widest label where it can, and shrinks no further
// than its smallest size; callouts that still find no room are left out.
void TForm7::fitToPlotArea()
{
    const QRectF area = Chart1->chart()->plotArea();
    const qreal side = qMin(area.width(), area.height()) / 2;
    if (side <= 0)
        return;
    const qreal depth = qMax(2.0, std::round(side * 2 * DepthFraction * MaxPieSize));
    const qreal besideLabels = Chart1->chart()->rect().width() / 2 - m_callouts->widestLabel() - 2 * ArmPixels - 2;
    const qreal radius = qBound(side * MinPieSize, qMin(besideLabels, area.height() / 2 - depth - 2),
                                side * MaxPieSize);
    for (QPieSeries *series : {m_rim, Series1})
        series->setPieSize(radius / side);
    Series1->setVerticalPosition(0.5 - depth / 2 / area.height());
    m_rim->setVerticalPosition(0.5 + depth / 2 / area.height());
    m_callouts->relayout();
}

void TForm7::ButtonOKClick()
{
    accept();
}

void TForm7::FormClose()
{
    for (qsizetype n = Series1->count() - 1; n >= 0; --n)
        Series1->remove(Series1->slices().at(n));
}

void TForm7::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm7::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

bool TForm7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Chart1 && event->type() == QEvent::Resize) {
        const int margin = static_cast<QResizeEvent *>(event)->size().height() * MarginPercent / 100;
        Chart1->chart()->setMargins(QMargins(0, margin, 0, margin));
    }
    return QDialog::eventFilter(watched, event);
}

void FillUsageInfo(TForm7 *form, const SongList &list)
{
    const UsageFigures usage = ComputeUsage(list, Form3->ChkBoxDetailGraph->isChecked());
    form->LabelCount->setText(QString::number(usage.count));
    form->LabelTime->setText(usage.timeText());
    form->LabelTime->setToolTip(DiscFitText(usage.fit));
    form->LabelSize->setText(usage.sizeText());
    // All in one go: every append restyles the whole pie and rebuilds the chart's
    // markers, and a thousand songs one by one would hold the program for minutes.
    QList<QPieSlice *> slices;
    for (const UsageSlice &slice : usage.slices)
        slices << new QPieSlice(slice.label, qreal(slice.seconds));
    form->Series1->append(slices);
}
