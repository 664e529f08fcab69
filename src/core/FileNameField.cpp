#include "FileNameField.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// "*.wav" or "*.wav;*.aif": a wildcard and no quote.
bool isNamePattern(const QString &typed)
{
    return !typed.contains(u'"') && (typed.contains(u'*') || typed.contains(u'?'));
}

// One name as it stands, or several each in quotes and apart by a space, as the dialog
// writes a selection of several. A quote inside a name stays in it.
QStringList namesOf(const QString &typed)
{
    if (typed.size() < 2 || !typed.startsWith(u'"') || !typed.endsWith(u'"'))
        return {typed};
    return typed.mid(1, typed.size() - 2).split(u"\" \""_s);
}

} // namespace

FileNameField ReadFileNameField(const QString &typed)
{
    if (isNamePattern(typed)) {
        static const QRegularExpression separators(u"[;\\s]+"_s);
        return NamePatterns{typed.split(separators, Qt::SkipEmptyParts)};
    }
    QStringList names = namesOf(typed);
    if (names.size() < 2 && !typed.contains(u'"'))
        return PlainName{};
    return TypedNames{std::move(names)};
}
