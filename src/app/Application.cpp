#include "Application.h"

#include "AppError.h"
#include "ErrorDisplay.h"
#include "ProductInfo.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

Application::Application(int &argc, char **argv, ErrorDisplay &errors)
    : QApplication(argc, argv)
    , m_errors(errors)
{
    setApplicationName(ProductInfo::Title.toString());
    // No display name: on X11 Qt would append it to every other window's title
    // ("Wav Pool — Songloft T9/K" instead of "Wav Pool").
    setDesktopFileName(u"songloft"_s);
    QIcon icon;
    for (const int size : {16, 32, 48, 128, 256})
        icon.addFile(u":/songloft-%1.png"_s.arg(size));
    setWindowIcon(icon);
    installQtTranslations();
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
    // frames; it is still shown, and the program goes on with the state it reached.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentError();
        return true;
    }
}

void Application::showCurrentError()
{
    try {
        throw;
    } catch (const AppError &error) {
        m_errors.showError(error.message());
    } catch (const std::exception &error) {
        m_errors.showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        m_errors.showError(u"Unknown error"_s);
    }
}
