#pragma once
// An error display that keeps the messages instead of showing them.

#include "ErrorDisplay.h"

#include <QStringList>

class RecordedErrors final : public ErrorDisplay
{
public:
    void showError(const QString &message) override { messages << message; }
    QStringList messages;
};
