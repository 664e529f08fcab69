/*
 * Turns the exception being handled into a message, and shows messages in a modal box after
 * completing their final punctuation.
 */
#include "ErrorDisplay.h"

#include "AppError.h"
#include "ProductInfo.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

using namespace Qt::StringLiterals;

QString ErrorDisplayText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + u"."_s;
    return message;
}

namespace {
const QString UnexpectedError = u"予期しないｴﾗｰが発生しました"_s;

QString UnexpectedErrorMessage(const char *what)
{
    // Trimmed first, so a blank description leaves the general message without a dangling colon.
    const QString detail = QString::fromLocal8Bit(what).trimmed();
    return detail.isEmpty() ? UnexpectedError : UnexpectedError + u": "_s + detail;
}
} // namespace

QString CurrentErrorMessage()
{
    try {
        // Rethrowing lets the handlers below choose by type; with no exception in flight, this
        // would end the program through std::terminate.
        throw;
    } catch (const AppError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return UnexpectedErrorMessage(error.what());
    } catch (...) {
        return UnexpectedError;
    }
}

void MessageBoxErrorDisplay::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, ProductInfo::Title.toString(), ErrorDisplayText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
