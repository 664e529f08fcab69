#pragma once
// The topics of the help file.

#include <QList>
#include <QString>

#include <optional>

struct HelpTopic
{
    QString id; // the anchor other topics link to
    QString title;
    int context = 0; // help context number, 0 for none
    QString html;
    QString searchText; // title and text, folded for searching
};

// The topics of a help file, the contents page first.
class HelpBook final
{
public:
    static std::optional<HelpBook> load(const QString &path);
    static HelpBook parse(const QString &text);

    bool isEmpty() const { return m_topics.isEmpty(); }
    const QList<HelpTopic> &topics() const { return m_topics; }
    const HelpTopic *byId(const QString &id) const;
    const HelpTopic *byContext(int context) const;
    // Indexes of the topics whose text holds every word of `words`, in book order.
    QList<qsizetype> find(const QString &words) const;

private:
    QList<HelpTopic> m_topics;
};
