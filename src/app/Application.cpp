#include "Application.h"

#include "ErrorDisplay.h"
#include "PixelIconEngine.h"
#include "ProductInfo.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

Application::Application(int &argc, char **argv, ErrorDisplay &errors)
    : QApplication(argc, argv)
    , m_errors(errors)
    , m_escapedErrorsAreFatal(qEnvironmentVariableIntValue("SONGLOFT_FATAL_ESCAPED_ERRORS") == 1)
{
    setApplicationName(ProductInfo::Title.toString());
    // No display name: on X11 Qt would append it to every other window's title
    // ("Wav Pool — Songloft T9/K" instead of "Wav Pool").
    setDesktopFileName(ProductInfo::AppId.toString());
    installQtTranslations();
}

QIcon Application::programIcon()
{
    std::vector<PixelIconEngine::File> files;
    for (const int size : {SONGLOFT_ICON_SIZES})
        files.push_back({QSize(size, size), u":/songloft-%1.pixels"_s.arg(size)});
    return QIcon(new PixelIconEngine(std::move(files)));
}

// The standard dialogs, message box buttons and Qt's error texts in the user's language,
// from the translations the system ships with Qt. A language it lacks stays English.
// (Texts from the C library follow the locale QCoreApplication has already set.)
void Application::installQtTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalogue : {u"qtbase"_s}) {
        auto *translator = new QTranslator(this);
        if (translator->load(QLocale::system(), catalogue, u"_"_s, folder))
            installTranslator(translator);
        else
            delete translator;
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Only an error that a handler's guard missed gets here, after unwinding through Qt's
    // frames. A test stops at once, where the fault is; the program shows the error and goes
    // on with the state it reached.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (m_escapedErrorsAreFatal)
            qFatal("An error got past a handler's guard: %s", qUtf8Printable(CurrentErrorMessage()));
        ShowHandlerError();
        return true;
    }
}
