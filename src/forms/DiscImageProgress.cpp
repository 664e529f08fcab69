/*
 * Runs the image writer on a worker thread while a modal dialog shows how far it has got. The
 * writer reports through an atomic byte count that a timer polls, and cancelling raises a flag it
 * is given. The end of the thread closes the dialog; the result and any error are picked up
 * afterwards.
 */
#include "DiscImageProgress.h"

#include "AppError.h"
#include "DiscImage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
constexpr int ProgressSteps = 1000;
constexpr int UpdateIntervalMs = 100;
} // namespace

DiscImageProgressDialog::DiscImageProgressDialog(QWidget *parent)
    : QDialog(parent)
    , m_bar(new QProgressBar(this))
    , m_cancelButton(new QPushButton(u"ｷｬﾝｾﾙ"_s, this))
{
    setWindowTitle(u"ﾃﾞｨｽｸｲﾒｰｼﾞの保存"_s);
    setWindowModality(Qt::ApplicationModal);
    m_bar->setRange(0, ProgressSteps);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &DiscImageProgressDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"CUE ｼｰﾄとﾃﾞｨｽｸｲﾒｰｼﾞを書き込んでいます..."_s, this));
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
}

void DiscImageProgressDialog::setProgress(qint64 written, qint64 total)
{
    // Multiplying first keeps the fraction: 300 of 700 bytes give 428, where dividing first would
    // give 0. A total of zero shows an empty bar.
    m_bar->setValue(total > 0 ? int(written * ProgressSteps / total) : 0);
}

void DiscImageProgressDialog::reject()
{
    // The base class's reject() is not called, so the button, Escape and the window's close button
    // only ask for a stop, and the dialog stays until the thread ends.
    m_cancel = true;
    m_cancelButton->setEnabled(false);
}

bool WriteDiscImage(QWidget *parent, const DiscImageWriter &writer)
{
    DiscImageProgressDialog dialog(parent);
    // The thread's lambda holds these locals by reference, so they are declared before the thread
    // and outlive it.
    std::atomic<qint64> written = 0;
    bool finished = false;
    std::optional<QString> error;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            finished = writer.write(dialog.cancelFlag(), written);
        } catch (const AppError &failure) {
            // An exception leaving the thread's function would end the program, so its text is
            // kept and thrown again in the caller's thread.
            error = failure.message();
        } catch (const std::exception &failure) {
            error = QString::fromLocal8Bit(failure.what());
        }
    }));
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &dialog,
                     [&] { dialog.setProgress(written.load(), writer.totalBytes()); });
    // Queued to the dialog, which then leaves exec() whether or not it was shown yet.
    QObject::connect(thread.get(), &QThread::finished, &dialog, &QDialog::accept, Qt::QueuedConnection);
    ticks.start(UpdateIntervalMs);
    thread->start();
    dialog.exec();
    // Waiting also makes the worker's writes to `finished` and `error` visible here, though
    // neither is atomic.
    thread->wait(); // it has finished: the dialog closes on nothing else
    if (error)
        throw AppError(*error);
    return finished;
}
