/*
 * Lets a folder search that holds the event loop show its counts and be cancelled. The search
 * calls keepGoing(), which makes the dialog once the delay has passed and from then on processes
 * events at intervals; a Cancel handled there sets a flag that the return value carries back.
 */
#include "SearchProgressDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// How often the dialog is brought up to date and takes its input.
constexpr qint64 UpdateIntervalMs = 50;
} // namespace

SearchProgressDialog::SearchProgressDialog(QWidget *parent)
    : QDialog(parent)
    , m_counts(new QLabel(this))
    , m_cancel(new QPushButton(u"ｷｬﾝｾﾙ"_s, this))
{
    setWindowTitle(u"wavﾌｧｲﾙの検索"_s);
    setWindowModality(Qt::ApplicationModal);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &SearchProgressDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_counts);
    layout->addWidget(buttons);
    setCounts({});
}

void SearchProgressDialog::setCounts(const FolderSearchProgress &progress)
{
    const QLocale locale;
    m_counts->setText(u"検索したﾌｫﾙﾀﾞ: %1\n見つかった曲: %2"_s.arg(locale.toString(progress.folders),
                                                                   locale.toString(progress.songs)));
}

QString SearchProgressDialog::countsText() const
{
    return m_counts->text();
}

void SearchProgressDialog::reject()
{
    // The flag outlives the closing: SearchFeedback still owns the hidden dialog and reads it
    // afterwards.
    m_cancelled = true;
    QDialog::reject();
}

SearchFeedback::SearchFeedback(QWidget *owner, std::chrono::milliseconds delay)
    : m_owner(owner)
    , m_delay(delay)
{
    m_clock.start();
}

SearchFeedback::~SearchFeedback()
{
    if (m_dialog)
        m_dialog->hide();
}

bool SearchFeedback::keepGoing(const FolderSearchProgress &progress)
{
    const qint64 now = m_clock.elapsed();
    if (now < m_delay.count())
        return true;
    // The first showing skips the interval test. After an update at 500 ms, a call at 530 only
    // returns the flag; one at 550 updates again.
    if (!m_dialog)
        showDialog();
    else if (now - m_lastUpdate < UpdateIntervalMs)
        return !m_dialog->wasCancelled();
    m_lastUpdate = now;
    m_dialog->setCounts(progress);
    // Painting and the Cancel button get their turn only here, so the flag is read afterwards.
    QCoreApplication::processEvents();
    return !m_dialog->wasCancelled();
}

// Changes the override cursor already in force instead of pushing another, so there is none to
// restore here.
void SearchFeedback::showDialog()
{
    m_dialog = std::make_unique<SearchProgressDialog>(m_owner);
    m_dialog->show();
    // The dialog's button is meant to be pressed: point with the arrow beside the hourglass.
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
}
