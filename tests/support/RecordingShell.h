#pragma once
// A desktop that records the addresses it is asked to open and answers as told.

#include "DesktopShell.h"

#include <QList>
#include <QUrl>

#include <functional>

class RecordingShell final : public DesktopShell
{
public:
    bool open(const QUrl &url) override
    {
        urls.append(url);
        if (onOpen)
            onOpen();
        return answer;
    }

    QList<QUrl> urls;
    std::function<void()> onOpen; // runs while the request is being made
    bool answer = true;
};
