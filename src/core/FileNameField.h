#pragma once
// What the user typed in the name field of the add dialog, read as the dialog takes it:
// a pattern picks what the list shows, several names (or one holding a quote) are each
// a file to open, and a plain name is left to the dialog itself.

#include <QString>
#include <QStringList>

#include <variant>

struct NamePatterns
{
    QStringList patterns; // "*.wav;*.aif" gives "*.wav" and "*.aif"
};

struct TypedNames
{
    QStringList names; // each as typed, relative to the dialog's folder or absolute
};

struct PlainName
{ };

using FileNameField = std::variant<NamePatterns, TypedNames, PlainName>;

FileNameField ReadFileNameField(const QString &typed);
