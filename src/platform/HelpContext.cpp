/*
 * Keeps a help number on a widget as a dynamic property and finds the one that applies by climbing
 * from the widget through its parents. The event filter makes that climb on a plain F1 and hands
 * the number to the help engine.
 */
#include "HelpContext.h"

#include "HelpEngine.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr char contextProperty[] = "helpContext";

// Within a window; an open menu belongs to the window it drops from.
const QWidget *nextOut(const QWidget *widget)
{
    if (!widget->isWindow() || widget->windowType() == Qt::Popup)
        return widget->parentWidget();
    return nullptr;
}

} // namespace

void SetHelpContext(QWidget *widget, int context)
{
    widget->setProperty(contextProperty, context);
}

int HelpContextOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = nextOut(w)) {
        // A property that was never set converts to 0, so unset and 0 both pass the search on to
        // the parent.
        if (const int context = w->property(contextProperty).toInt(); context != 0)
            return context;
    }
    return 0;
}

HelpKeyFilter::HelpKeyFilter(HelpEngine &help, QObject *parent)
    : QObject(parent)
    , m_help(help)
{
}

bool HelpKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    if (const int context = HelpContextOf(static_cast<QWidget *>(watched)); context != 0) {
        m_help.showContext(context);
        return true;
    }
    // Without a context the key is not consumed and reaches the widget as usual.
    return false;
}
