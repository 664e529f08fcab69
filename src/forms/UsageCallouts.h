#pragma once
// The usage pie's callouts: each slice's label in a column beside the pie, joined to
// its slice by an arm, none over another or over the pie. What does not fit is left
// out; every slice also shows its label as its tool tip.

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QChart;
class QPieSeries;
class QPieSlice;

struct PieShape
{
    QPointF centre;
    qreal radius = 0;
};

struct CalloutText
{
    qreal midAngle = 0; // degrees clockwise from twelve o'clock, as the chart counts
    qreal span = 0;     // the slice's angle: the smallest give way first
    QSizeF size;        // of the text
};

struct Callout
{
    int slice = -1;
    QRectF box;    // where the text goes
    QPolygonF arm; // from the slice's edge to the box
};

// Places the callouts of `texts` beside the pie within `bounds`, `arm` pixels out from
// the rim before they turn to their column. A callout that would leave `bounds` or
// crowd its column is left out; those returned never overlap each other or the pie.
std::vector<Callout> PlaceCallouts(const PieShape &pie, const QRectF &bounds, const std::vector<CalloutText> &texts,
                                   qreal arm);

// Draws the placed callouts of one pie series over its chart, and shows a slice's
// label as a tool tip while the pointer is over the slice.
class UsageCallouts final : public QGraphicsObject
{
    Q_OBJECT

public:
    UsageCallouts(QChart *chart, QPieSeries *series, qreal arm);

    // Places the callouts again for the pie as the chart now draws it.
    void relayout();
    const std::vector<Callout> &callouts() const { return m_callouts; }
    // The widest label of the series, in the callouts' font.
    qreal widestLabel() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void showToolTip(QPieSlice *slice, bool over);

    QChart *m_chart;
    QPieSeries *m_series;
    qreal m_arm;
    std::vector<Callout> m_callouts;
};
