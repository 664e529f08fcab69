#pragma once
// A pie of the slices of one series, painted here: a circle whatever the widget's
// proportions, each slice in its own automatic colour, a shallow rim below it, the
// labels in callouts beside it and as tool tips. Changes to the series cost one
// layout and paint at the next turn of the event loop, however many there were.

#include "UsageCallouts.h"

#include <QColor>
#include <QWidget>

#include <vector>

class PieSeries;

class PieChart final : public QWidget
{
    Q_OBJECT

public:
    explicit PieChart(const QString &seriesName, QWidget *parent = nullptr);

    PieSeries *series() const { return m_series; }

    // The pie's top face and its callouts, as the next paint draws them.
    PieShape pie() const { return layout().pie; }
    qreal depth() const { return layout().depth; } // of the rim below the top face
    const std::vector<Callout> &callouts() const { return layout().callouts; }
    // The slice drawn at `point`, top face or rim; -1 beside the pie.
    int sliceAt(QPointF point) const;
    QColor sliceColour(int index) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Layout
    {
        PieShape pie;
        qreal depth = 0;           // of the rim below the top face
        std::vector<qreal> starts; // each slice's start angle, degrees clockwise from twelve
        std::vector<Callout> callouts;
    };

    const Layout &layout() const;
    void invalidate();
    qreal widestLabel() const;
    qreal spanOf(int index) const;
    void paintFace(QPainter &painter, QPointF centre, bool rim) const;
    void paintCallouts(QPainter &painter) const;

    PieSeries *m_series;
    mutable Layout m_layout;
    mutable bool m_laidOut = false;
};
