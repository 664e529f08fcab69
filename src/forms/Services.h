#pragma once
// The platform services the windows use, handed in at start-up so tests can stand in.

class AudioDevice;
class DesktopShell;
class FileDialogs;
class HelpEngine;

struct Services
{
    FileDialogs *dialogs = nullptr;
    DesktopShell *shell = nullptr;
    AudioDevice *audio = nullptr; // the player's wave-audio device, always given
    HelpEngine *help = nullptr;
};
