#pragma once
// The modal window of a long folder search: what it has found so far, and Cancel.

#include "FolderSearch.h"

#include <QDialog>
#include <QElapsedTimer>

#include <chrono>
#include <memory>

class QLabel;
class QPushButton;

class SearchProgressDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit SearchProgressDialog(QWidget *parent);

    void setCounts(const FolderSearchProgress &progress);
    bool wasCancelled() const { return m_cancelled; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString countsText() const;

    // Cancel, Esc and the close box all end the search.
    void reject() override;

private:
    QLabel *m_counts;
    QPushButton *m_cancel;
    bool m_cancelled = false;
};

// What a folder search shows while it holds the program: nothing at first, then,
// once it has run for `delay`, the progress dialog, brought up to date a few times a
// second. Only the dialog takes input meanwhile.
class SearchFeedback final
{
public:
    SearchFeedback(QWidget *owner, std::chrono::milliseconds delay);
    ~SearchFeedback();

    // False once the user has cancelled.
    bool keepGoing(const FolderSearchProgress &progress);
    SearchProgressDialog *dialog() const { return m_dialog.get(); }

private:
    void showDialog();

    QWidget *m_owner;
    std::chrono::milliseconds m_delay;
    QElapsedTimer m_clock;
    qint64 m_lastUpdate = 0;
    std::unique_ptr<SearchProgressDialog> m_dialog;
};
