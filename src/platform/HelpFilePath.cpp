/*
 * Builds the help file's path from the executable's folder and its name without the last
 * extension.
 */
#include "HelpEngine.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString HelpFilePath(const QString &executable)
{
    const QFileInfo exe(executable);
    const QString name = exe.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "app.v2.exe" gives "app.v2"; a name whose only dot comes first stays whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    return exe.path() + u'/' + stem + u".HLP"_s;
}
