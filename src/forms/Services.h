#pragma once
// The platform services the windows use, handed in at start-up so tests can stand in.

class DesktopShell;
class FileDialogs;

struct Services
{
    FileDialogs *dialogs = nullptr;
    DesktopShell *shell = nullptr;
};
