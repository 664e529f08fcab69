#include "PlatformChoice.h"

#include <QtGlobal>

#include <algorithm>

PlatformEnvironment PlatformEnvironment::current()
{
    return {!qEnvironmentVariableIsEmpty("DISPLAY"), !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")};
}

std::vector<QByteArray> ArgumentsForQt(std::vector<QByteArray> arguments, const PlatformEnvironment &environment)
{
    // Qt reads "-platform" and "--platform" alike.
    const bool chosenOnCommandLine = std::any_of(arguments.begin(), arguments.end(), [](const QByteArray &argument) {
        return argument == "-platform" || argument == "--platform";
    });
    if (environment.hasX11Display && !environment.platformChosen && !chosenOnCommandLine) {
        // Wayland stays as the fallback, should the X server not answer.
        arguments.push_back("-platform");
        arguments.push_back("xcb;wayland");
    }
    return arguments;
}

QtArguments::QtArguments(int argc, char **argv, const PlatformEnvironment &environment)
    : m_arguments(ArgumentsForQt(std::vector<QByteArray>(argv, argv + argc), environment))
{
    for (QByteArray &argument : m_arguments)
        m_values.push_back(argument.data());
    m_count = int(m_arguments.size());
    // QApplication expects argv[argc] to be null, as the system's own argv is.
    m_values.push_back(nullptr);
}
