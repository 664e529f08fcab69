#pragma once
// The application object: its title, and the route of every error to the error display.

#include "HandlerGuard.h"

#include <QApplication>
#include <QIcon>

class ErrorDisplay;

class Application final : public QApplication
{
    Q_OBJECT

public:
    // Errors go to `errors` while the application lives. With SONGLOFT_FATAL_ESCAPED_ERRORS=1
    // in the environment (the tests have it) an error that reaches notify() ends the program.
    Application(int &argc, char **argv, ErrorDisplay &errors);

    // The last resort: handlers are guarded where they are connected.
    bool notify(QObject *receiver, QEvent *event) override;

    // The program's icon in each size it comes in (resources/songloft-<size>.png), each
    // image read the first time the icon is drawn. main() gives it to the first windows
    // before they are made and to the application after.
    static QIcon programIcon();

private:
    void installQtTranslations();

    HandlerErrorRoute m_errors;
    const bool m_escapedErrorsAreFatal;
};
