#pragma once
// The application object: its title, and the error display for whatever a handler throws.

#include <QApplication>

class ErrorDisplay;

class Application final : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv, ErrorDisplay &errors);

    bool notify(QObject *receiver, QEvent *event) override;
    // Shows the error in flight; call from a catch block.
    void showCurrentError();

private:
    void installQtTranslations();

    ErrorDisplay &m_errors;
};
