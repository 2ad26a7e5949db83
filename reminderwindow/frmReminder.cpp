// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminderwindow/frmReminder.h"

#include "reminders/ReminderDelivery.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::reminderwindow
{

// A top-level window with no parent that stays above other windows. WA_DeleteOnClose deletes it
// once closed, which nulls the runner's QPointer to it.
frmReminder::frmReminder(const QList<reminders::DueReminder>& reminders, bool missed)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), m_reminders(reminders)
{
    using reminders::ReminderDelivery;
    setObjectName(u"frmReminder"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // The same choice as the tray message: one reminder that was not missed has its own title, and
    // any other list has the group's.
    const bool group = missed || reminders.size() != 1;
    const QString title = group ? ReminderDelivery::missedTitle(reminders)
                                : ReminderDelivery::title(reminders.first());
    setWindowTitle(title);
    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(u"lblTitle"_s);
    // Plain text, so appointment text is never read as rich-text markup.
    lblTitle->setTextFormat(Qt::PlainText);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblBody = new QLabel(group ? ReminderDelivery::missedBody(reminders)
                               : ReminderDelivery::body(reminders.first()),
                         this);
    lblBody->setObjectName(u"lblBody"_s);
    lblBody->setTextFormat(Qt::PlainText);
    btnOpen = new QPushButton(tr("Open"), this);
    btnOpen->setObjectName(u"btnOpen"_s);
    // The default button: Enter opens.
    btnOpen->setDefault(true);
    btnSnooze = new QPushButton(tr("Snooze"), this);
    btnSnooze->setObjectName(u"btnSnooze"_s);
    btnDismiss = new QPushButton(tr("Dismiss"), this);
    btnDismiss->setObjectName(u"btnDismiss"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnSnooze);
    buttons->addWidget(btnDismiss);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblBody);
    layout->addLayout(buttons);

    connect(btnOpen, &QPushButton::clicked, this, [this] { answer(&frmReminder::openClicked); });
    connect(btnSnooze, &QPushButton::clicked, this,
            [this] { answer(&frmReminder::snoozeClicked); });
    connect(btnDismiss, &QPushButton::clicked, this,
            [this] { answer(&frmReminder::dismissClicked); });
}

void frmReminder::answer(void (frmReminder::*signal)(const QList<reminders::DueReminder>&))
{
    // m_answered lets only one of the three signals go out, whichever comes first.
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT(this->*signal)(m_reminders);
    // close() runs closeEvent, which finds m_answered set and sends no dismissal as well.
    close();
}

void frmReminder::closeEvent(QCloseEvent* event)
{
    // The close box is the user's dismissal.
    if (!m_answered) {
        // A close with no answer (the close box, or any other close) counts as Dismiss.
        m_answered = true;
        Q_EMIT dismissClicked(m_reminders);
    }
    QWidget::closeEvent(event);
}

} // namespace qm::reminderwindow
