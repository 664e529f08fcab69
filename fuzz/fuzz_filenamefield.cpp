// libFuzzer target: the text of the add dialog's name field read into patterns or into
// the names it opens. A pattern never becomes a name, the patterns are the text cut at
// its separators, every name comes from the text, and several names written as the
// dialog writes them come back as they were.
#include "FileNameField.h"
#include "Property.h"

#include <cstdint>

namespace {

// Patterns stand apart by semicolons and blanks: spaces, tabs and line ends.
bool isSeparator(QChar c)
{
    return c == u';' || c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Whether `patterns` are the text cut at its separators, nothing empty kept, in order.
bool areRunsBetweenSeparators(const QStringList &patterns, QStringView text)
{
    qsizetype next = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i])) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start < 0)
            continue;
        if (next == patterns.size() || patterns[next] != text.sliced(start, i - start))
            return false;
        ++next;
        start = -1;
    }
    return next == patterns.size();
}

void checkReading(const QString &typed)
{
    const FileNameField field = ReadFileNameField(typed);
    const bool quoted = typed.contains(u'"');
    const bool wildcard = typed.contains(u'*') || typed.contains(u'?');
    check(std::holds_alternative<NamePatterns>(field) == (!quoted && wildcard), "patterns are what has a wildcard");
    check(std::holds_alternative<TypedNames>(field) == quoted, "names are what has a quote");
    if (const auto *patterns = std::get_if<NamePatterns>(&field))
        check(areRunsBetweenSeparators(patterns->patterns, typed), "the patterns are the text between separators");
    if (const auto *names = std::get_if<TypedNames>(&field)) {
        const bool several = typed.size() >= 2 && typed.startsWith(u'"') && typed.endsWith(u'"');
        check(several || names->names.size() == 1, "one name unless in quotes");
        const QString written = several ? QString(u'"' + names->names.join(QStringLiteral("\" \"")) + u'"')
                                        : names->names[0];
        check(written == typed, "the names are the text, nothing added or lost");
    }
}

// Names chosen in the list, as the dialog writes several of them into the field.
void checkChosenNames(const QString &text)
{
    const QStringList names = text.split(u'\n');
    if (names.size() < 2 || text.contains(u'"'))
        return;
    const QString written = u'"' + names.join(QStringLiteral("\" \"")) + u'"';
    const FileNameField field = ReadFileNameField(written);
    const auto *read = std::get_if<TypedNames>(&field);
    check(read && read->names == names, "several chosen names come back as they were");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkReading(typed);
    checkChosenNames(typed);
    return 0;
}
