/*
 * Keeps a running sum beside the slices, so a change adjusts the total without adding up the rest.
 */
#include "PieSeries.h"

PieSeries::PieSeries(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

int PieSeries::append(const QString &label, qreal value)
{
    m_slices.push_back({label, value});
    m_sum += value;
    Q_EMIT changed();
    return count() - 1;
}

void PieSeries::remove(int index)
{
    Q_ASSERT(index >= 0 && index < count());
    // Exactly zero once emptied, with no rounding residue from earlier subtractions.
    m_sum = m_slices.size() == 1 ? 0 : m_sum - m_slices[size_t(index)].value;
    m_slices.erase(m_slices.begin() + index);
    Q_EMIT changed();
}
