/*
 * Answers each help request by reading the file afresh, handing the book to a single reused window
 * and then choosing the page to show. Without a path a request does nothing; a file that fails to
 * load is reported and the window stays as it was.
 */
#include "HelpViewer.h"

#include "HelpFile.h"
#include "HelpWindow.h"
#include "ProductInfo.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

void showReport(const QString &message)
{
    QMessageBox::warning(QApplication::activeWindow(), ProductInfo::Title + u" ﾍﾙﾌﾟ"_s, message);
}

} // namespace

// An empty function is replaced here because readBook calls the report without checking it.
HelpViewer::HelpViewer(Report report)
    : m_report(report ? std::move(report) : Report(showReport))
{
}

HelpViewer::~HelpViewer()
{
    // A modal dialog that adopted the window may have deleted it already; the QPointer is then
    // null and the delete does nothing.
    delete m_window;
}

HelpWindow *HelpViewer::window() const
{
    return m_window;
}

void HelpViewer::setHelpFile(const QString &path)
{
    m_path = path;
}

void HelpViewer::showContents()
{
    if (const auto book = readBook())
        prepare(*book)->showTopic(book->topics().constFirst());
}

void HelpViewer::showFinder()
{
    if (const auto book = readBook())
        prepare(*book)->showFinder();
}

void HelpViewer::showContext(int context)
{
    const auto book = readBook();
    if (!book)
        return;
    const HelpTopic *topic = book->byContext(context);
    // A context that no topic carries opens the contents page instead.
    prepare(*book)->showTopic(topic ? *topic : book->topics().constFirst());
}

std::optional<HelpBook> HelpViewer::readBook()
{
    if (m_path.isEmpty())
        return std::nullopt;
    // Read at every request, so a file put in place while the program runs is found.
    auto book = HelpBook::load(m_path);
    if (!book)
        m_report(u"ﾍﾙﾌﾟ ﾌｧｲﾙ %1 を開けません。"_s.arg(m_path));
    return book;
}

HelpWindow *HelpViewer::prepare(const HelpBook &book)
{
    if (!m_window)
        m_window = new HelpWindow;
    // A modal dialog blocks every window but its own children, so the viewer joins it.
    QWidget *const modal = QApplication::activeModalWidget();
    if (m_window->parentWidget() != modal) {
        const QRect place = m_window->geometry();
        m_window->setParent(modal, Qt::Window);
        // Reparenting moves and hides the window, so its place is put back here and show() below
        // makes it visible again.
        m_window->setGeometry(place);
    }
    m_window->setBook(book);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}
