#include "Application.h"
#include "AudioDevice_pulse.h"
#include "DesktopShell.h"
#include "ErrorDisplay.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "HelpViewer.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    MessageBoxErrorDisplay errors;
    Application app(argc, argv, errors);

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
        app.showCurrentError();
        result = 0;
    }
    DestroyForms();
    return result;
}
