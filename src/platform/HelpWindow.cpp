/*
 * Shows a help book on two stacked pages: a browser for topics and a finder listing those that
 * match the typed words. Links, the contents button and the finder's choices end in showTopic,
 * which records the topic being left and updates the back button. The window holds its own copy of
 * the book and remembers topics by id, so setBook can swap in a newly read book without leaving
 * dangling pointers. It must be called before the window has topics to find.
 */
#include "HelpWindow.h"

#include "ProductInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(ProductInfo::Title + u" ﾍﾙﾌﾟ"_s);
    // Help never keeps the program running once its windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser = new QTextBrowser;
    // The browser must not navigate by itself: it only reports the click, and openLink decides
    // what to follow.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);
    m_pages = new QStackedWidget;
    // The order of adding sets the page numbers: showFinder and finderShown count on the finder
    // being 1.
    m_pages->addWidget(m_browser);
    m_pages->addWidget(makeFinder());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeToolBar());
    layout->addWidget(m_pages);
    resize(560, 460);
}

QWidget *HelpWindow::makeToolBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *contents = new QPushButton(u"目次(&C)"_s);
    auto *finder = new QPushButton(u"検索(&S)"_s);
    m_backButton = new QPushButton(u"戻る(&B)"_s);
    m_backButton->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] {
        if (!m_book.isEmpty())
            showTopic(m_book.topics().constFirst());
    });
    connect(finder, &QPushButton::clicked, this, &HelpWindow::showFinder);
    connect(m_backButton, &QPushButton::clicked, this, &HelpWindow::goBack);
    layout->addWidget(contents);
    layout->addWidget(finder);
    layout->addWidget(m_backButton);
    layout->addStretch();
    return bar;
}

QWidget *HelpWindow::makeFinder()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *searchLabel = new QLabel(u"探したい語を入力してください(&W):"_s);
    m_searchBox = new QLineEdit;
    searchLabel->setBuddy(m_searchBox);
    auto *listLabel = new QLabel(u"ﾄﾋﾟｯｸ(&O):"_s);
    m_topicList = new QListWidget;
    listLabel->setBuddy(m_topicList);
    auto *show = new QPushButton(u"表示(&D)"_s);
    connect(m_searchBox, &QLineEdit::textChanged, this, &HelpWindow::refreshFinder);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &HelpWindow::showChosenTopic);
    connect(m_topicList, &QListWidget::itemActivated, this, &HelpWindow::showChosenTopic);
    connect(show, &QPushButton::clicked, this, &HelpWindow::showChosenTopic);
    layout->addWidget(searchLabel);
    layout->addWidget(m_searchBox);
    layout->addWidget(listLabel);
    layout->addWidget(m_topicList);
    layout->addWidget(show, 0, Qt::AlignRight);
    return page;
}

void HelpWindow::setBook(const HelpBook &book)
{
    m_book = book;
    // If the new book still has the current topic, the history survives the swap; ids in it that
    // have vanished are skipped by goBack.
    if (!m_book.byId(m_current)) {
        m_current.clear();
        m_history.clear();
    }
    refreshFinder();
}

void HelpWindow::showTopic(const HelpTopic &topic)
{
    // Showing the current topic again adds no entry: A, B, B leaves only A in the history.
    if (!m_current.isEmpty() && m_current != topic.id)
        m_history.append(m_current);
    m_current = topic.id;
    m_browser->setHtml(topic.html);
    m_pages->setCurrentWidget(m_browser);
    m_backButton->setEnabled(!m_history.isEmpty());
}

void HelpWindow::showFinder()
{
    m_pages->setCurrentIndex(1);
    // From the finder, back returns to the topic underneath, so a current topic is enough even
    // when the history is empty.
    m_backButton->setEnabled(!m_current.isEmpty());
    m_searchBox->setFocus();
    m_searchBox->selectAll();
}

bool HelpWindow::finderShown() const
{
    return m_pages->currentIndex() == 1;
}

void HelpWindow::openLink(const QUrl &url)
{
    // Topics link to each other by their anchors; nothing else is followed.
    if (const HelpTopic *topic = m_book.byId(url.fragment()); topic && url.path().isEmpty())
        showTopic(*topic);
}

void HelpWindow::goBack()
{
    // The browser still holds the current topic, so leaving the finder only switches pages and
    // uses up no history.
    if (finderShown() && !m_current.isEmpty()) {
        m_pages->setCurrentWidget(m_browser);
        m_backButton->setEnabled(!m_history.isEmpty());
        return;
    }
    // Each pass removes an entry, so the loop ends even if no id is found. At C with history A, B,
    // it takes B and shows it, leaving A.
    while (!m_history.isEmpty()) {
        const HelpTopic *topic = m_book.byId(m_history.takeLast());
        if (!topic)
            continue;
        m_current.clear(); // going back must not record the page we leave
        showTopic(*topic);
        return;
    }
}

void HelpWindow::refreshFinder()
{
    m_topicList->clear();
    const auto &topics = m_book.topics();
    for (const qsizetype index : m_book.find(m_searchBox->text())) {
        // Constructing the item with the list as parent appends it and gives the list ownership;
        // clear() above deletes the old ones.
        auto *item = new QListWidgetItem(topics[index].title, m_topicList);
        item->setData(Qt::UserRole, topics[index].id);
    }
    // Preselecting the first match lets Enter in the search box open it. With no matches there is
    // no current item, and showChosenTopic does nothing.
    m_topicList->setCurrentRow(0);
}

void HelpWindow::showChosenTopic()
{
    const QListWidgetItem *item = m_topicList->currentItem();
    if (!item)
        return;
    if (const HelpTopic *topic = m_book.byId(item->data(Qt::UserRole).toString()))
        showTopic(*topic);
}
