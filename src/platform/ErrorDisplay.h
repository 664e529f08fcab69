#pragma once
// Shows an error that escaped a handler: a message box titled with the application.

#include <QString>

class QWidget;

// The message as shown: a period is appended when the last character sorts after ".".
QString ErrorDisplayText(const QString &message);

// The message for the error in flight; call from a catch block. The program's own errors
// carry theirs; anything else is unexpected, with what it says about itself if anything.
QString CurrentErrorMessage();

class ErrorDisplay
{
public:
    virtual ~ErrorDisplay() = default;
    virtual void showError(const QString &message) = 0;
};

class MessageBoxErrorDisplay final : public ErrorDisplay
{
public:
    void showError(const QString &message) override;
};
