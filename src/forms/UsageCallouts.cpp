/*
 * Lays out the pie's labels in two columns, one on each side, with an arm from each slice. The
 * second PlaceCallouts chooses which slices get a line and measures only those, then hands them to
 * the first. The first sorts each column by wanted height, drops what does not fit and spreads the
 * rest without overlap. Both return the callouts in slice order.
 */
#include "UsageCallouts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr qreal Gap = 1; // between two callouts of a column

// Zero degrees is straight up and angles run clockwise, with y growing downwards: 0 gives (0,
// -distance) from the centre and 90 gives (distance, 0).
QPointF OnCircle(const PieShape &pie, qreal degrees, qreal distance)
{
    const qreal radians = degrees * std::numbers::pi / 180;
    return pie.centre + QPointF(std::sin(radians), -std::cos(radians)) * distance;
}

bool OnTheRight(const CalloutText &text)
{
    // The tolerance keeps slices at twelve and six o'clock on the right, as the computed sine of
    // 360 degrees comes out just below zero.
    return std::sin(text.midAngle * std::numbers::pi / 180) >= -1e-9;
}

qreal BoxLeft(const PieShape &pie, const CalloutText &text, qreal arm)
{
    // With radius 50 and arm 10 the columns begin 70 from the centre. A left-hand text 40 wide
    // therefore starts at 110 left of it.
    const qreal inner = pie.radius + 2 * arm; // the columns' edge nearest the pie
    return OnTheRight(text) ? pie.centre.x() + inner : pie.centre.x() - inner - text.size.width();
}

bool FitsBeside(const PieShape &pie, const QRectF &bounds, const CalloutText &text, qreal arm)
{
    const qreal left = BoxLeft(pie, text, arm);
    return left >= bounds.left() && left + text.size.width() <= bounds.right();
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
        // Gaps count only between boxes: three boxes of 12 take 3 * 13 - 1 = 38. An empty column
        // gives -1, so callers test for that first.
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
    // Example for bounds from 0 to 40 and two boxes of 12 wanted at 30 and 32: the way down gives
    // tops 24 and 37, the way up 15 and 28. The first box stays below the upper edge only because
    // DropUntilFits has already made the column fit.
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
        // Erasing keeps the others in order. Of equal spans the upper one goes first, and a lone
        // box taller than the bounds goes too.
        column.members.erase(smallest);
    }
}

} // namespace

std::vector<Callout> PlaceCallouts(const PieShape &pie, const QRectF &bounds, const std::vector<CalloutText> &texts,
                                   qreal arm)
{
    const qreal knee = pie.radius + arm; // where an arm turns towards its column
    std::vector<qreal> wanted(texts.size());
    Column columns[2] = {{true, {}}, {false, {}}};
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!FitsBeside(pie, bounds, texts[i], arm))
            continue; // no room beside the pie
        // The height where the arm bends is the height the box would like its middle to have.
        wanted[i] = OnCircle(pie, texts[i].midAngle, knee).y();
        columns[OnTheRight(texts[i]) ? 0 : 1].members.push_back(int(i));
    }

    std::vector<Callout> placed;
    for (Column &column : columns) {
        // SpreadTops pushes each box below the one before it, so the members must be in order of
        // height by then.
        std::stable_sort(column.members.begin(), column.members.end(),
                         [&](int a, int b) { return wanted[size_t(a)] < wanted[size_t(b)]; });
        DropUntilFits(column, texts, bounds);
        const std::vector<qreal> tops = SpreadTops(column, wanted, texts, bounds);
        const qreal side = column.right ? 1 : -1;
        for (size_t k = 0; k < column.members.size(); ++k) {
            const int i = column.members[k];
            const CalloutText &text = texts[size_t(i)];
            Callout callout;
            callout.slice = i;
            callout.box = QRectF(QPointF(BoxLeft(pie, text, arm), tops[k]), text.size);
            const QPointF out = OnCircle(pie, text.midAngle, knee);
            // Rim, knee, level run, box edge. With radius 50 and arm 10 the run ends 60 from the
            // centre and the box edge is at 70, the same edge BoxLeft uses.
            callout.arm << OnCircle(pie, text.midAngle, pie.radius) << out
                        << QPointF(pie.centre.x() + side * knee, out.y())
                        << QPointF(pie.centre.x() + side * (knee + arm), callout.box.center().y());
            placed.push_back(callout);
        }
    }
    std::sort(placed.begin(), placed.end(), [](const Callout &a, const Callout &b) { return a.slice < b.slice; });
    return placed;
}

// With bounds 100 high and lines of 12, (100 + 1) / (12 + 1) gives 7 lines a column, which take 7
// * 12 + 6 = 90.
std::vector<Callout> PlaceCallouts(const PieShape &pie, const QRectF &bounds, const std::vector<CalloutText> &slices,
                                   qreal lineHeight, const std::function<qreal(int)> &textWidth, qreal arm)
{
    // A column holds this many lines; the columns keep the largest slices that fit.
    const auto lines = size_t(std::max(0.0, std::floor((bounds.height() + Gap) / (lineHeight + Gap))));
    std::vector<int> largestFirst(slices.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0);
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](int a, int b) { return slices[size_t(a)].span > slices[size_t(b)].span; });
    std::vector<CalloutText> candidates;
    std::vector<int> sliceOf;
    size_t taken[2] = {0, 0};
    for (const int i : largestFirst) {
        if (taken[0] >= lines && taken[1] >= lines)
            break;
        CalloutText text = slices[size_t(i)];
        size_t &column = taken[OnTheRight(text) ? 0 : 1];
        if (column >= lines)
            continue;
        text.size = QSizeF(textWidth(i), lineHeight);
        if (!FitsBeside(pie, bounds, text, arm))
            continue;
        // Counted only once the text fits beside the pie, so a label that is too wide leaves its
        // line to a smaller slice.
        ++column;
        candidates.push_back(text);
        sliceOf.push_back(i);
    }
    std::vector<Callout> placed = PlaceCallouts(pie, bounds, candidates, arm);
    // The callouts still hold indexes into candidates. If those came from slices 4, 0 and 2, index
    // 1 becomes slice 0, which is why the order has to be restored afterwards.
    for (Callout &callout : placed)
        callout.slice = sliceOf[size_t(callout.slice)];
    std::sort(placed.begin(), placed.end(), [](const Callout &a, const Callout &b) { return a.slice < b.slice; });
    return placed;
}
