#pragma once
// The slices of a pie in the order they were added: the chart's data, apart from how it
// is drawn.

#include <QObject>
#include <QString>

#include <vector>

struct PieSlice
{
    QString label;
    qreal value = 0;
};

class PieSeries final : public QObject
{
    Q_OBJECT

public:
    explicit PieSeries(const QString &name, QObject *parent = nullptr);

    QString name() const { return m_name; }
    // Adds a slice after the others and returns its index.
    int append(const QString &label, qreal value);
    int count() const { return int(m_slices.size()); }
    // Removing the last slice costs the same however many there are.
    void remove(int index);
    const PieSlice &slice(int index) const { return m_slices[size_t(index)]; }
    const std::vector<PieSlice> &slices() const { return m_slices; }
    qreal sum() const { return m_sum; }

Q_SIGNALS:
    // After every change: a chart marks itself for its next paint, nothing more.
    void changed();

private:
    QString m_name;
    std::vector<PieSlice> m_slices;
    qreal m_sum = 0;
};
