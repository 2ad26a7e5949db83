// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/TaskProgress.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

class QTimer;
class QWidget;

namespace qm::calendar
{

// Runs a long task of the File menu (an import, an export) on a thread of its own, so that the
// window goes on painting meanwhile: a progress dialog over the window shows how far the task has
// come and offers Cancel, and keeps the window from being changed until the task is done. When
// the task ends, its end runs on the window's thread.
//
// The task opens its own connection to the file. Cancel asks the task to stop: it leaves through
// its failure path, so a transaction it was writing is rolled back. When this object goes (the
// window closes, the program ends) while a task runs, the task is cancelled and waited for: an
// import is then stored whole or not at all.
class FileTask : public QObject
{
    Q_OBJECT
public:
    // window: the window the progress dialog stands over.
    FileTask(QWidget* window, QObject* parent);
    ~FileTask() override;

    // Starts job on a thread of its own with a progress dialog of that object name, title and
    // label; done runs on this object's thread once job has returned, unless this object went
    // first. False (and nothing started) while a task runs.
    bool start(const QString& name, const QString& title, const QString& label,
               std::function<void(TaskProgress&)> job, std::function<void()> done);
    bool isRunning() const { return m_running; }
    // The dialog of the task running; nullptr when none runs.
    QProgressDialog* dialog() const { return m_dialog; }

private:
    void finish();

    QWidget* m_window;
    std::thread m_thread;
    std::unique_ptr<TaskProgress> m_progress;
    QPointer<QProgressDialog> m_dialog;
    QTimer* m_poll;
    std::function<void()> m_done;
    bool m_running = false;
};

} // namespace qm::calendar
