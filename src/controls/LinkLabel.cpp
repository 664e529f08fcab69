#include "LinkLabel.h"

#include "ColorContrast.h"
#include "DesktopShell.h"
#include "ReadableColor.h"

#include <QMouseEvent>
#include <QUrl>

namespace {

// The colour a link rests in, where it reads.
const QColor LinkBlue(Qt::blue);

bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

TLinkLabel::TLinkLabel(DesktopShell &shell, QWidget *parent)
    : QLabel(parent)
    , m_shell(shell)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setFontColor(LinkBlue);
}

void TLinkLabel::SetLinkAddress(const QString &value)
{
    // Only blanks and control characters go, not every Unicode space.
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isTrimmed(value.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(value.at(end - 1)))
        --end;
    m_linkAddress = value.mid(begin, end - begin);
}

void TLinkLabel::setFontColor(const QColor &color)
{
    m_fontColor = color;
    applyFontColor();
}

void TLinkLabel::applyFontColor()
{
    const QColor shown = readable(m_fontColor);
    // Setting the palette announces a change of it again: stop once it is in place.
    if (palette().color(QPalette::WindowText) == shown)
        return;
    QPalette colored = palette();
    colored.setColor(QPalette::WindowText, shown);
    setPalette(colored);
}

QColor TLinkLabel::readable(const QColor &color) const
{
    const QColor background = palette().color(backgroundRole());
    const QColor substitute = color == LinkBlue ? palette().color(QPalette::Link) : color;
    return ReadableOn(color, background, LightenedToRead(substitute, background));
}

void TLinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyFontColor();
}

int TLinkLabel::ExecuteLinkLabel(const QString &address)
{
    const bool shown = isVisible();
    const QColor previous = fontColor();
    if (shown)
        showColorNow(ActionColor);
    const bool opened = m_shell.open(QUrl(address, QUrl::TolerantMode));
    if (shown)
        showColorNow(previous);
    return opened ? LinkOpened : LinkNotOpened;
}

int TLinkLabel::Execute()
{
    return ExecuteLinkLabel(m_linkAddress);
}

void TLinkLabel::Click()
{
    ExecuteLinkLabel(m_linkAddress);
    Q_EMIT clicked();
}

void TLinkLabel::showColorNow(const QColor &color)
{
    setFontColor(color);
    // The opening blocks the thread, so a deferred update would never be seen.
    repaint();
}

void TLinkLabel::enterEvent(QEnterEvent *)
{
    // A second enter without a leave would save the active colour as the resting one.
    if (m_hovered)
        return;
    m_hovered = true;
    m_savedColor = fontColor();
    setFontColor(ActiveColor);
}

void TLinkLabel::leaveEvent(QEvent *)
{
    if (!m_hovered)
        return;
    m_hovered = false;
    setFontColor(m_savedColor);
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Click();
}
