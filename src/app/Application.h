#pragma once
// The application object: its title, and the error display for whatever a handler throws.

#include "HandlerGuard.h"

#include <QApplication>

class ErrorDisplay;

class Application final
    : public QApplication
    , public HandlerErrorSink
{
    Q_OBJECT

public:
    Application(int &argc, char **argv, ErrorDisplay &errors);

    // The last resort: handlers are guarded where they are connected.
    bool notify(QObject *receiver, QEvent *event) override;
    // Shows the error in flight; call from a catch block.
    void showCurrentError() override;

private:
    void installQtTranslations();

    ErrorDisplay &m_errors;
};
