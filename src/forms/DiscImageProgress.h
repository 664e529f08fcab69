#pragma once
// A disc image written on a thread of its own while a modal dialog shows how far it has
// come, with Cancel; the windows keep answering throughout.

#include <QDialog>

#include <atomic>

class DiscImageWriter;
class QProgressBar;
class QPushButton;

class DiscImageProgressDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit DiscImageProgressDialog(QWidget *parent);

    void setProgress(qint64 written, qint64 total);
    bool wasCancelled() const { return m_cancel.load(); }
    const std::atomic_bool &cancelFlag() const { return m_cancel; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Cancel, Esc and the close box ask the writer to stop; the dialog closes once it has.
    void reject() override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancelButton;
    std::atomic_bool m_cancel = false;
};

// Writes the image and its sheet, the dialog showing meanwhile. False when the user
// cancelled; throws AppError with the writer's message when it failed. Either way no
// file is left half written.
bool WriteDiscImage(QWidget *parent, const DiscImageWriter &writer);
