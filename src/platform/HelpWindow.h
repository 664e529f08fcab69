#pragma once
// The help viewer's window: a topic page and a finder that lists and searches the topics.

#include "HelpFile.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

class HelpWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    void setBook(const HelpBook &book);
    void showTopic(const HelpTopic &topic);
    void showFinder();

    QString currentTopic() const { return m_current; }
    QTextBrowser *browser() const { return m_browser; }
    QLineEdit *searchBox() const { return m_searchBox; }
    QListWidget *topicList() const { return m_topicList; }
    bool finderShown() const;

private:
    QWidget *makeToolBar();
    QWidget *makeFinder();
    void openLink(const QUrl &url);
    void goBack();
    void refreshFinder();
    void showChosenTopic();

    HelpBook m_book;
    QString m_current;
    QStringList m_history; // topics shown before the current one
    QStackedWidget *m_pages = nullptr;
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_searchBox = nullptr;
    QListWidget *m_topicList = nullptr;
    QPushButton *m_backButton = nullptr;
};
