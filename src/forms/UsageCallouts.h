#pragma once
// The usage pie's callouts: each slice's label in a column beside the pie, joined to
// its slice by an arm, none over another or over the pie. What does not fit is left
// out; every slice also shows its label as its tool tip.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

struct PieShape
{
    QPointF centre;
    qreal radius = 0;
};

struct CalloutText
{
    qreal midAngle = 0; // degrees clockwise from twelve o'clock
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

// The same for labels one line high each, `textWidth(i)` being the width of the i-th:
// only the largest slices that can still find a line in their column are measured, so
// a pie of any size costs one pass and a sort.
std::vector<Callout> PlaceCallouts(const PieShape &pie, const QRectF &bounds, const std::vector<CalloutText> &slices,
                                   qreal lineHeight, const std::function<qreal(int)> &textWidth, qreal arm);
