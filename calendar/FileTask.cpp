// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/FileTask.h"

#include <QMetaObject>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

namespace qm::calendar
{

namespace
{

// How often the progress bar is brought up to date.
constexpr int kPollMilliseconds = 100;

} // namespace

FileTask::FileTask(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window), m_poll(new QTimer(this))
{
    m_poll->setInterval(kPollMilliseconds);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (m_dialog && m_progress && !m_progress->cancelled())
            m_dialog->setValue(m_progress->done());
    });
}

FileTask::~FileTask()
{
    if (m_progress)
        m_progress->cancel();
    if (m_thread.joinable())
        m_thread.join();
    delete m_dialog.data();
}

bool FileTask::start(const QString& name, const QString& title, const QString& label,
                     std::function<void(TaskProgress&)> job, std::function<void()> done)
{
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_done = std::move(done);
    m_progress = std::make_unique<TaskProgress>();

    auto* dialog = new QProgressDialog(label, tr("Cancel"), 0, TaskProgress::kWhole, m_window);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    // Shown at once: the window takes no input until the task is done.
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    // The bar is told by the task's name, as the dialog is.
    if (auto* bar = dialog->findChild<QProgressBar*>())
        bar->setAccessibleName(title);
    TaskProgress* progress = m_progress.get();
    connect(dialog, &QProgressDialog::canceled, this, [this, progress, dialog] {
        progress->cancel();
        // Shown until the task has stopped, which is soon.
        dialog->setLabelText(tr("Cancelling…"));
    });
    m_dialog = dialog;
    dialog->show();
    m_poll->start();

    m_thread = std::thread([this, progress, job = std::move(job)] {
        try {
            job(*progress);
        } catch (...) {
            // Nothing may escape a thread; each task reports its own failures in its result.
        }
        // Queued to this object's thread; a call still pending when this object goes is dropped
        // with it (the destructor has joined this thread first).
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    });
    return true;
}

void FileTask::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    m_poll->stop();
    m_running = false;
    delete m_dialog.data();
    const std::function<void()> done = std::move(m_done);
    m_done = {};
    if (done)
        done();
}

} // namespace qm::calendar
