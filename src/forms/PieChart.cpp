#include "PieChart.h"

#include "ColorContrast.h"
#include "PieSeries.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr qreal MaxPieSize = 0.7; // of the half of the plot area's shorter side
constexpr qreal MinPieSize = 0.3;
constexpr qreal ArmPixels = 6;        // the line from a slice to its callout
constexpr qreal DepthFraction = 0.04; // the rim, as a part of the pie's diameter
constexpr int MarginPercent = 2;      // above and below the pie
constexpr qreal BorderedArc = 2;      // pixels of arc a slice needs to show its own border
constexpr int MeasuredLabels = 64;    // the longest labels, among which the widest is sought
// Lines and edges against the window, as graphics need it (WCAG 2, non-text contrast).
constexpr double VisibleContrast = 3;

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

// The palette's text colour where it reads on the window, otherwise black or white,
// whichever reads better there.
QColor TextOn(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor plain = ContrastRatio(Qt::black, window) >= ContrastRatio(Qt::white, window) ? QColor(Qt::black)
                                                                                              : QColor(Qt::white);
    return ReadableOn(palette.color(QPalette::WindowText), window, plain);
}

// A line in the shade of `fill` that stands out from the window: `factor` darker, or
// darker still; on a dark window as little lighter as will do; the text colour where no
// shade of it does.
QColor LineOn(const QColor &fill, int factor, const QColor &window, const QColor &text)
{
    const QColor shades[] = {fill.darker(factor), fill.darker(factor * 3 / 2), fill.darker(factor * 2),
                             fill.lighter(120),   fill.lighter(150),           fill.lighter(200),
                             fill.lighter(300)};
    for (const QColor &shade : shades) {
        if (ContrastRatio(shade, window) >= VisibleContrast)
            return shade;
    }
    return text;
}

QPainterPath Sector(const QRectF &circle, qreal start, qreal span)
{
    QPainterPath path(circle.center());
    path.arcTo(circle, 90 - start, -span); // Qt counts from three o'clock, anticlockwise
    path.closeSubpath();
    return path;
}

} // namespace

PieChart::PieChart(const QString &seriesName, QWidget *parent)
    : QWidget(parent)
    , m_series(new PieSeries(seriesName, this))
{
    setMinimumSize(60, 60);
    connect(m_series, &PieSeries::changed, this, &PieChart::invalidate);
}

QColor PieChart::sliceColour(int index) const
{
    return SliceColour(index, m_series->count());
}

qreal PieChart::spanOf(int index) const
{
    const qreal sum = m_series->sum();
    return sum > 0 ? m_series->slice(index).value * 360 / sum : 0;
}

// Once per change, however many changes came: the series only marks the chart.
void PieChart::invalidate()
{
    if (!m_laidOut)
        return; // a paint is already due
    m_laidOut = false;
    update();
}

// The widest of the longest labels: measuring all of a hundred thousand would cost more
// than the rest of the dialog.
qreal PieChart::widestLabel() const
{
    const std::vector<PieSlice> &slices = m_series->slices();
    std::vector<int> longest(slices.size());
    std::iota(longest.begin(), longest.end(), 0);
    if (longest.size() > size_t(MeasuredLabels)) {
        std::nth_element(longest.begin(), longest.begin() + MeasuredLabels, longest.end(),
                         [&](int a, int b) { return slices[size_t(a)].label.size() > slices[size_t(b)].label.size(); });
        longest.resize(MeasuredLabels);
    }
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const int i : longest)
        widest = std::max(widest, metrics.horizontalAdvance(slices[size_t(i)].label));
    return widest;
}

// The arm, the rim and the callouts are fixed in pixels, the widget is not: the pie
// leaves room beside it for the widest label where it can, and shrinks no further than
// its smallest size; callouts that still find no room are left out.
const PieChart::Layout &PieChart::layout() const
{
    if (m_laidOut)
        return m_layout;
    m_laidOut = true;
    Layout next;
    const int count = m_series->count();
    next.starts.reserve(size_t(count));
    qreal angle = 0;
    for (int i = 0; i < count; ++i) {
        next.starts.push_back(angle);
        angle += spanOf(i);
    }
    const int margin = height() * MarginPercent / 100;
    const QRectF area = QRectF(rect()).adjusted(0, margin, 0, -margin);
    const qreal side = std::min(area.width(), area.height()) / 2;
    if (side > 0 && count > 0) {
        next.depth = std::max(2.0, std::round(side * 2 * DepthFraction * MaxPieSize));
        const qreal besideLabels = width() / 2.0 - widestLabel() - 2 * ArmPixels - 2;
        const qreal radius = std::clamp(std::min(besideLabels, area.height() / 2 - next.depth - 2), side * MinPieSize,
                                        side * MaxPieSize);
        next.pie = {QPointF(area.center().x(), area.center().y() - next.depth / 2), radius};
        std::vector<CalloutText> texts;
        texts.reserve(next.starts.size());
        for (int i = 0; i < count; ++i)
            texts.push_back({next.starts[size_t(i)] + spanOf(i) / 2, spanOf(i), {}});
        const QFontMetricsF metrics(font());
        next.callouts = PlaceCallouts(
            next.pie, rect(), texts, metrics.height(),
            [&](int i) { return metrics.horizontalAdvance(m_series->slice(i).label) + 1; }, ArmPixels);
    }
    m_layout = std::move(next);
    return m_layout;
}

int PieChart::sliceAt(QPointF point) const
{
    const Layout &laid = layout();
    if (laid.starts.empty() || m_series->sum() <= 0)
        return -1;
    for (const qreal drop : {0.0, laid.depth}) {
        const QPointF offset = point - laid.pie.centre - QPointF(0, drop);
        if (std::hypot(offset.x(), offset.y()) > laid.pie.radius)
            continue;
        qreal angle = std::atan2(offset.x(), -offset.y()) * 180 / std::numbers::pi;
        if (angle < 0)
            angle += 360;
        const auto after = std::upper_bound(laid.starts.begin(), laid.starts.end(), angle);
        return int(after - laid.starts.begin()) - 1;
    }
    return -1;
}

bool PieChart::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int slice = sliceAt(help->pos());
    if (slice < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Gone as soon as the pointer moves, so the next slice shows its own label.
    QToolTip::showText(help->globalPos(), m_series->slice(slice).label, this, QRect(help->pos(), QSize(1, 1)));
    return true;
}

void PieChart::resizeEvent(QResizeEvent *event)
{
    m_laidOut = false;
    QWidget::resizeEvent(event);
}

void PieChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        invalidate();
    QWidget::changeEvent(event);
}

void PieChart::paintEvent(QPaintEvent *)
{
    const Layout &laid = layout();
    if (laid.pie.radius <= 0 || m_series->sum() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFace(painter, laid.pie.centre + QPointF(0, laid.depth), true); // the rim: a darker copy below
    paintFace(painter, laid.pie.centre, false);
    paintCallouts(painter);
}

// Slices thinner than a pixel are drawn together with the next ones, in the colour of
// the first, until they fill a pixel of the rim: a pie of any size costs as many sectors
// as its rim has pixels.
void PieChart::paintFace(QPainter &painter, QPointF centre, bool rim) const
{
    const Layout &laid = layout();
    const qreal radius = laid.pie.radius;
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    const qreal pixel = 180 / (std::numbers::pi * radius); // degrees of one pixel of arc
    const QColor window = palette().color(QPalette::Window);
    const QColor text = TextOn(palette());
    const int count = m_series->count();
    for (int i = 0; i < count;) {
        const int first = i;
        qreal span = spanOf(i++);
        while (span < pixel && i < count)
            span += spanOf(i++);
        const QColor fill = rim ? sliceColour(first).darker(150) : sliceColour(first);
        const bool bordered = i - first == 1 && span >= BorderedArc * pixel;
        if (!bordered)
            painter.setPen(Qt::NoPen);
        else if (rim)
            painter.setPen(QPen(LineOn(sliceColour(first), 200, window, text), 1));
        else
            painter.setPen(QPen(fill.darker(160), 1));
        painter.setBrush(fill);
        painter.drawPath(Sector(circle, laid.starts[size_t(first)], span));
    }
}

void PieChart::paintCallouts(QPainter &painter) const
{
    const QColor window = palette().color(QPalette::Window);
    const QColor text = TextOn(palette());
    painter.setFont(font());
    for (const Callout &callout : layout().callouts) {
        painter.setPen(QPen(LineOn(sliceColour(callout.slice), 130, window, text), 1));
        painter.drawPolyline(callout.arm);
        painter.setPen(text);
        painter.drawText(callout.box, Qt::AlignLeft | Qt::AlignVCenter, m_series->slice(callout.slice).label);
    }
}
