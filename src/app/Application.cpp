#include "Application.h"

#include "AppError.h"
#include "ErrorDisplay.h"
#include "ProductInfo.h"

#include <QIcon>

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
