/*
 * Reads a help file with regular expressions: each section element becomes a topic, described by
 * the attributes of its opening tag. Topics keep their file order, and lookups by id or context
 * give the first match. Searching uses text folded at parse time, so the query has to be folded
 * the same way.
 */
#include "HelpFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Half-width katakana and full-width letters match their other forms; case does not count.
QString folded(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QString attribute(const QString &attributes, const QString &name)
{
    // Only double-quoted values match; a missing attribute gives an empty string.
    const QRegularExpression pattern(u"\\b"_s + name + u"\\s*=\\s*\"([^\"]*)\""_s);
    return pattern.match(attributes).captured(1);
}

HelpTopic makeTopic(const QString &attributes, const QString &html)
{
    HelpTopic topic;
    topic.id = attribute(attributes, u"id"_s);
    topic.title = attribute(attributes, u"title"_s);
    // A missing or non-numeric context becomes 0, which byContext never matches.
    topic.context = attribute(attributes, u"data-context"_s).toInt();
    topic.html = html.trimmed();
    // Plain text keeps tags out of searches, and the newline stops the title's last word from
    // joining the first word of the text.
    topic.searchText = folded(topic.title + u'\n' + QTextDocumentFragment::fromHtml(html).toPlainText());
    return topic;
}

} // namespace

std::optional<HelpBook> HelpBook::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    HelpBook book = parse(QString::fromUtf8(bytes));
    // A readable file without sections counts as a failure, so callers can take the first topic of
    // a loaded book unchecked.
    if (book.isEmpty())
        return std::nullopt;
    return book;
}

HelpBook HelpBook::parse(const QString &text)
{
    // The lazy match ends a section at the nearest closing tag, so sections cannot nest.
    static const QRegularExpression section(u"<section\\b([^>]*)>(.*?)</section>"_s,
                                            QRegularExpression::DotMatchesEverythingOption
                                                | QRegularExpression::CaseInsensitiveOption);
    HelpBook book;
    for (const auto &match : section.globalMatch(text))
        book.m_topics.append(makeTopic(match.captured(1), match.captured(2)));
    return book;
}

// The pointer leads into this book's list and is valid only while the book lives unchanged.
const HelpTopic *HelpBook::byId(const QString &id) const
{
    for (const HelpTopic &topic : m_topics)
        if (topic.id == id)
            return &topic;
    return nullptr;
}

const HelpTopic *HelpBook::byContext(int context) const
{
    for (const HelpTopic &topic : m_topics)
        if (context != 0 && topic.context == context)
            return &topic;
    return nullptr;
}

QList<qsizetype> HelpBook::find(const QString &words) const
{
    static const QRegularExpression blanks(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    const QStringList wanted = folded(words).split(blanks, Qt::SkipEmptyParts);
    QList<qsizetype> found;
    for (qsizetype i = 0; i < m_topics.size(); ++i) {
        const auto holds = [&](const QString &word) { return m_topics[i].searchText.contains(word); };
        // Words match anywhere in the text, even inside longer words. With no words the test holds
        // for every topic, so an empty query lists the whole book.
        if (std::all_of(wanted.begin(), wanted.end(), holds))
            found.append(i);
    }
    return found;
}
