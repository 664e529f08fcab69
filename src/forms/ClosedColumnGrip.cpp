/*
 * Filters the mouse events of a header's viewport and resizes the last section itself when that
 * section is zero wide. A left press on the strip at its edge starts a drag, moves set the width
 * and the release ends it. Events consumed here do not reach the header.
 */
#include "ClosedColumnGrip.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

ClosedColumnGrip::ClosedColumnGrip(QHeaderView *header)
    : QObject(header)
    , m_header(header)
{
    header->viewport()->installEventFilter(this);
}

int ClosedColumnGrip::closedSection() const
{
    // The last section on screen, which differs from the highest logical index once columns are
    // moved. An empty header gives -1.
    const int last = m_header->logicalIndex(m_header->count() - 1);
    if (last < 0 || m_header->isSectionHidden(last) || m_header->sectionSize(last) != 0)
        return -1;
    return last;
}

bool ClosedColumnGrip::onGrip(int x) const
{
    const int section = closedSection();
    if (section < 0)
        return false;
    const int edge = m_header->sectionViewportPosition(section);
    const int margin = m_header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, m_header);
    // Only the strip from the edge rightwards counts, leaving the left side to the previous
    // column's grip. With the edge at 300 and a margin of 4, x from 300 to 304 hits.
    return x >= edge && x <= edge + margin;
}

bool ClosedColumnGrip::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const int x = mouse->position().toPoint().x();
    // A running drag is handled before the grip test, which would fail as soon as the section has
    // some width.
    if (m_resizing >= 0) {
        const int width = qMax(0, x - m_header->sectionViewportPosition(m_resizing));
        m_header->resizeSection(m_resizing, width);
        if (type == QEvent::MouseButtonRelease)
            m_resizing = -1;
        return true;
    }
    if (!onGrip(x))
        return false;
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        m_header->viewport()->setCursor(Qt::SplitHCursor);
        return true;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_resizing = closedSection();
        return true;
    }
    return false;
}
