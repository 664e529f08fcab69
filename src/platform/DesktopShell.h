#pragma once
// Hands files and addresses to the programs the user's desktop associates with them.

#include <QUrl>

class DesktopShell
{
public:
    virtual ~DesktopShell() = default;
    // True when the desktop took the request.
    virtual bool open(const QUrl &url) = 0;
};

class QtDesktopShell final : public DesktopShell
{
public:
    bool open(const QUrl &url) override;
};
