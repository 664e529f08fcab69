#include "UsageCallouts.h"

#include <QChart>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qreal Gap = 1; // between two callouts of a column

QPointF OnCircle(const PieShape &pie, qreal degrees, qreal distance)
{
    const qreal radians = degrees * std::numbers::pi / 180;
    return pie.centre + QPointF(std::sin(radians), -std::cos(radians)) * distance;
}

// One column beside the pie: boxes keep the top-to-bottom order of their slices and
// move as little as they can from the height their arms leave the pie at.
struct Column
{
    bool right = true;
    std::vector<int> members; // indexes into the texts, top to bottom by wanted height

    qreal height(const std::vector<CalloutText> &texts) const
    {
        qreal sum = 0;
        for (const int i : members)
            sum += texts[size_t(i)].size.height() + Gap;
        return sum - Gap;
    }
};

// Boxes pushed down below each other, then up again from the bottom edge.
std::vector<qreal> SpreadTops(const Column &column, const std::vector<qreal> &wanted,
                              const std::vector<CalloutText> &texts, const QRectF &bounds)
{
    const size_t n = column.members.size();
    std::vector<qreal> tops(n);
    qreal next = bounds.top();
    for (size_t k = 0; k < n; ++k) {
        const int i = column.members[k];
        tops[k] = std::max(wanted[size_t(i)] - texts[size_t(i)].size.height() / 2, next);
        next = tops[k] + texts[size_t(i)].size.height() + Gap;
    }
    qreal limit = bounds.bottom();
    for (size_t k = n; k-- > 0;) {
        const qreal height = texts[size_t(column.members[k])].size.height();
        tops[k] = std::min(tops[k], limit - height);
        limit = tops[k] - Gap;
    }
    return tops;
}

// Leaves out the smallest slices until the column fits the height it has.
void DropUntilFits(Column &column, const std::vector<CalloutText> &texts, const QRectF &bounds)
{
    while (!column.members.empty() && column.height(texts) > bounds.height()) {
        const auto smallest = std::min_element(column.members.begin(), column.members.end(), [&](int a, int b) {
            return texts[size_t(a)].span < texts[size_t(b)].span;
        });
        column.members.erase(smallest);
    }
}

} // namespace

std::vector<Callout> PlaceCallouts(const PieShape &pie, const QRectF &bounds, const std::vector<CalloutText> &texts,
                                   qreal arm)
{
    const qreal knee = pie.radius + arm;      // where an arm turns towards its column
    const qreal inner = pie.radius + 2 * arm; // the columns' edge nearest the pie
    std::vector<qreal> wanted(texts.size());
    Column columns[2] = {{true, {}}, {false, {}}};
    for (size_t i = 0; i < texts.size(); ++i) {
        const CalloutText &text = texts[i];
        const bool right = std::sin(text.midAngle * std::numbers::pi / 180) >= -1e-9;
        const qreal left = right ? pie.centre.x() + inner : pie.centre.x() - inner - text.size.width();
        if (left < bounds.left() || left + text.size.width() > bounds.right())
            continue; // no room beside the pie
        wanted[i] = OnCircle(pie, text.midAngle, knee).y();
        columns[right ? 0 : 1].members.push_back(int(i));
    }

    std::vector<Callout> placed;
    for (Column &column : columns) {
        std::stable_sort(column.members.begin(), column.members.end(),
                         [&](int a, int b) { return wanted[size_t(a)] < wanted[size_t(b)]; });
        DropUntilFits(column, texts, bounds);
        const std::vector<qreal> tops = SpreadTops(column, wanted, texts, bounds);
        const qreal side = column.right ? 1 : -1;
        for (size_t k = 0; k < column.members.size(); ++k) {
            const int i = column.members[k];
            const CalloutText &text = texts[size_t(i)];
            const qreal left = column.right ? pie.centre.x() + inner : pie.centre.x() - inner - text.size.width();
            Callout callout;
            callout.slice = i;
            callout.box = QRectF(QPointF(left, tops[k]), text.size);
            const QPointF out = OnCircle(pie, text.midAngle, knee);
            callout.arm << OnCircle(pie, text.midAngle, pie.radius) << out
                        << QPointF(pie.centre.x() + side * knee, out.y())
                        << QPointF(pie.centre.x() + side * inner, callout.box.center().y());
            placed.push_back(callout);
        }
    }
    std::sort(placed.begin(), placed.end(), [](const Callout &a, const Callout &b) { return a.slice < b.slice; });
    return placed;
}

UsageCallouts::UsageCallouts(QChart *chart, QPieSeries *series, qreal arm)
    : m_chart(chart)
    , m_series(series)
    , m_arm(arm)
{
    setZValue(100); // over the series
    chart->scene()->addItem(this);
    connect(series, &QPieSeries::hovered, this, &UsageCallouts::showToolTip);
}

qreal UsageCallouts::widestLabel() const
{
    qreal widest = 0;
    for (const QPieSlice *slice : m_series->slices())
        widest = std::max(widest, QFontMetricsF(slice->labelFont()).horizontalAdvance(slice->label()));
    return widest;
}

void UsageCallouts::relayout()
{
    prepareGeometryChange();
    const QRectF area = m_chart->plotArea();
    const qreal side = std::min(area.width(), area.height()) / 2;
    const PieShape pie{QPointF(area.left() + area.width() * m_series->horizontalPosition(),
                               area.top() + area.height() * m_series->verticalPosition()),
                       side * m_series->pieSize()};
    std::vector<CalloutText> texts;
    for (const QPieSlice *slice : m_series->slices()) {
        const QFontMetricsF metrics(slice->labelFont());
        texts.push_back({slice->startAngle() + slice->angleSpan() / 2, slice->angleSpan(),
                         QSizeF(metrics.horizontalAdvance(slice->label()) + 1, metrics.height())});
    }
    // The chart's whole face, not only the plot area: the columns may use its margins.
    m_callouts = PlaceCallouts(pie, m_chart->rect(), texts, m_arm);
    update();
}

QRectF UsageCallouts::boundingRect() const
{
    return m_chart->mapRectToScene(m_chart->rect());
}

void UsageCallouts::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QList<QPieSlice *> slices = m_series->slices();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Callout &callout : m_callouts) {
        if (callout.slice >= slices.size())
            continue; // a slice removed before the next layout
        QPieSlice *slice = slices[callout.slice];
        painter->setPen(QPen(slice->color().darker(130), 1));
        painter->drawPolyline(m_chart->mapToScene(callout.arm));
        painter->setPen(slice->labelColor());
        painter->setFont(slice->labelFont());
        painter->drawText(m_chart->mapRectToScene(callout.box), Qt::AlignLeft | Qt::AlignVCenter, slice->label());
    }
    painter->restore();
}

void UsageCallouts::showToolTip(QPieSlice *slice, bool over)
{
    const QList<QGraphicsView *> views = scene()->views();
    QWidget *view = views.isEmpty() ? nullptr : views.constFirst();
    if (over)
        QToolTip::showText(QCursor::pos(), slice->label(), view);
    else
        QToolTip::hideText();
}
