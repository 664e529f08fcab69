#include "HandlerGuard.h"

#include <QCoreApplication>

void ShowHandlerError() noexcept
{
    if (auto *sink = dynamic_cast<HandlerErrorSink *>(QCoreApplication::instance())) {
        sink->showCurrentError();
        return;
    }
    // Only a test that runs windows without the program's application object gets here.
    qFatal("A handler failed with no error display to show it");
}
