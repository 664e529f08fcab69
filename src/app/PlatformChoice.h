#pragma once
// Which window system the program asks Qt for. The two list windows stand at fixed
// places side by side, which only X11 lets a program choose; a Wayland compositor
// places windows itself. So where a Wayland desktop also offers X11 (Xwayland), X11
// comes first. A platform the user chose, by QT_QPA_PLATFORM or -platform, stands.

#include <QByteArray>

#include <vector>

struct PlatformEnvironment
{
    bool hasX11Display = false;  // DISPLAY names an X server
    bool platformChosen = false; // QT_QPA_PLATFORM is set

    static PlatformEnvironment current();
};

// The command line handed to QApplication: `arguments` (the program's name first),
// with a request for X11, then Wayland, added where it applies.
std::vector<QByteArray> ArgumentsForQt(std::vector<QByteArray> arguments, const PlatformEnvironment &environment);

// A command line in the form QApplication takes, alive as long as this object.
class QtArguments final
{
public:
    QtArguments(int argc, char **argv, const PlatformEnvironment &environment);
    QtArguments(const QtArguments &) = delete;
    QtArguments &operator=(const QtArguments &) = delete;

    int &count() { return m_count; }
    char **values() { return m_values.data(); }

private:
    std::vector<QByteArray> m_arguments;
    std::vector<char *> m_values;
    int m_count = 0;
};
