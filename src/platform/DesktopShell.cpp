/*
 * Passes a URL to Qt's desktop services and returns their answer.
 */
#include "DesktopShell.h"

#include <QDesktopServices>

bool QtDesktopShell::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
