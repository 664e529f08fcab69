#include "Application.h"
#include "AudioDevice_pulse.h"
#include "DesktopShell.h"
#include "ErrorDisplay.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "HandlerGuard.h"
#include "HelpViewer.h"
#include "PlatformChoice.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    MessageBoxErrorDisplay errors;
    QtArguments arguments(argc, argv, PlatformEnvironment::current());
    Application app(arguments.count(), arguments.values(), errors);

    QtFileDialogs dialogs;
    QtDesktopShell shell;
    PulseAudioDevice audio;
    HelpViewer help;
    const Services services{&dialogs, &shell, &audio, &help};

    int result = 0;
    try {
        CreateForms(services);
        Form1->show();
        result = app.exec();
    } catch (...) {
        // A failed start-up is reported and ends the program quietly.
        ShowHandlerError();
        result = 0;
    }
    DestroyForms();
    return result;
}
