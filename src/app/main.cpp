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
#include "Unit2.h"

#include <QIcon>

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

    const QIcon icon = Application::programIcon();
    int result = 0;
    try {
        CreateForms(services);
        // The list windows get the icon of their own before they are made, and the
        // application, for every window made later, once they are: Qt sends a window made
        // while the application has an icon that icon and then the window's, the same,
        // converting every size of it both times.
        Form1->setWindowIcon(icon);
        Form2->setWindowIcon(icon);
        Form1->show();
        app.setWindowIcon(icon);
        result = app.exec();
    } catch (...) {
        // A failed start-up is reported and ends the program quietly.
        app.setWindowIcon(icon);
        ShowHandlerError();
        result = 0;
    }
    DestroyForms();
    return result;
}
