// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reminders/DueReminder.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qm::reminderwindow
{

// The program's own window for reminders no notification service showed: their title and body
// (one reminder, or the group missed while the machine slept), and the buttons "Open", "Snooze"
// and "Dismiss". It does not block the program's other windows; its close box dismisses. It
// deletes itself once closed.
class frmReminder : public QWidget
{
    Q_OBJECT

public:
    // missed: the reminders slept through, listed together.
    frmReminder(const QList<reminders::DueReminder>& reminders, bool missed);

    const QList<reminders::DueReminder>& reminders() const { return m_reminders; }

    QLabel* lblTitle = nullptr;
    QLabel* lblBody = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnSnooze = nullptr;
    QPushButton* btnDismiss = nullptr;

Q_SIGNALS:
    // Each once, for all the reminders the window shows; the window then closes.
    void openClicked(const QList<qm::reminders::DueReminder>& reminders);
    void snoozeClicked(const QList<qm::reminders::DueReminder>& reminders);
    void dismissClicked(const QList<qm::reminders::DueReminder>& reminders);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void answer(void (frmReminder::*signal)(const QList<reminders::DueReminder>&));

    QList<reminders::DueReminder> m_reminders;
    bool m_answered = false;
};

} // namespace qm::reminderwindow
