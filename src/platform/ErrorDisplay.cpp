#include "ErrorDisplay.h"

#include "ProductInfo.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

QString ErrorDisplayText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + u"."_s;
    return message;
}

void MessageBoxErrorDisplay::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, ProductInfo::Title.toString(), ErrorDisplayText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
