// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/frmOptions.h"

#include "common/Platform.h"
#include "common/ProgramKeys.h"
#include "common/ReminderTimes.h"
#include "common/UserOptions.h"
#include "options/frmCustomReminder.h"
#include "reminders/ReminderAutostart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::options
{

frmOptions::frmOptions(QWidget* parent, const QString& diary) : QDialog(parent), m_diary(diary)
{
    setObjectName(u"frmOptions"_s);
    setWindowTitle(tr("Options"));

    chkOpenLastDiary = new QCheckBox(tr("Open the last database at start"), this);
    chkOpenLastDiary->setObjectName(u"chkOpenLastDiary"_s);
    chkOpenLastDiary->setChecked(UserOptions::openLastDiaryAtStart());
    chkBackupsBesideDiary =
        new QCheckBox(tr("Keep backups beside the database (in a Backups folder)"), this);
    chkBackupsBesideDiary->setObjectName(u"chkBackupsBesideDiary"_s);
    chkBackupsBesideDiary->setChecked(UserOptions::backupsBesideDiary());
    chkRemindWhenClosed = new QCheckBox(tr("Remind me when Quillmere is closed"), this);
    chkRemindWhenClosed->setObjectName(u"chkRemindWhenClosed"_s);
    chkRemindWhenClosed->setChecked(reminders::ReminderAutostart::isOn());
    // Turned on for the open database only.
    chkRemindWhenClosed->setEnabled(!m_diary.isEmpty() || chkRemindWhenClosed->isChecked());

    cboNewReminder = new QComboBox(this);
    cboNewReminder->setObjectName(u"cboNewReminder"_s);
    showReminder(UserOptions::newAppointmentReminder());
    // activated fires only on the user's choices, so the setCurrentIndex calls in showReminder and
    // reminderChosen do not run reminderChosen again.
    connect(cboNewReminder, &QComboBox::activated, this, &frmOptions::reminderChosen);
    auto* reminderRow = new QFormLayout;
    reminderRow->addRow(tr("Reminder for new appointments:"), cboNewReminder);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Both go through the overridden accept, so the options are saved only when OK is pressed.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmOptions::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkOpenLastDiary);
    layout->addWidget(chkBackupsBesideDiary);
    layout->addLayout(reminderRow);
    layout->addWidget(chkRemindWhenClosed);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    chkOpenLastDiary->setFocus();

    ProgramKeys::addMissing(this);
}

frmOptions* frmOptions::showFor(QWidget* window, const QString& diary)
{
    auto* dialog = new frmOptions(window, diary);
    // open() returns at once. With WA_DeleteOnClose the returned pointer is valid only until the
    // window closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void frmOptions::accept()
{
    UserOptions::setOpenLastDiaryAtStart(chkOpenLastDiary->isChecked());
    UserOptions::setBackupsBesideDiary(chkBackupsBesideDiary->isChecked());
    // Item data is kNone, kCustom or a time in seconds; both negative markers mean no reminder is
    // stored.
    const qint64 reminder = cboNewReminder->currentData().toLongLong();
    UserOptions::setNewAppointmentReminder(reminder >= 0 ? std::optional<qint64>(reminder)
                                                         : std::nullopt);
    using reminders::ReminderAutostart;
    // Unchecking turns autostart off whether or not a database is open. When the box is checked
    // but no database is open, the entry is left as it is.
    if (!chkRemindWhenClosed->isChecked()) {
        ReminderAutostart::turnOff();
    } else if (!m_diary.isEmpty() &&
               !ReminderAutostart::turnOn(QCoreApplication::applicationFilePath(), m_diary)) {
        // A failure only tells the user. The other options have already been saved, and the window
        // still closes.
        platform().MsgBox(tr("The reminders could not be set to start with the desktop: %1 "
                             "cannot be written.")
                              .arg(ReminderAutostart::entryPath()),
                          kMbOkStop, tr("Options"));
    }
    QDialog::accept();
}

namespace
{
// Both markers are below zero, so they stay apart from any time of zero seconds or more kept as
// item data.
constexpr qint64 kNone = -1;
constexpr qint64 kCustom = -2;
} // namespace

void frmOptions::showReminder(std::optional<qint64> secondsBefore)
{
    // A time that is none of the presets is added and the list sorted again, so it takes its place
    // among them and can be selected.
    QList<qint64> times = ReminderTimes::presets();
    if (secondsBefore && !times.contains(*secondsBefore)) {
        times.append(*secondsBefore);
        std::sort(times.begin(), times.end());
    }
    cboNewReminder->clear();
    cboNewReminder->addItem(tr("None"), kNone);
    for (const qint64 time : times)
        cboNewReminder->addItem(ReminderTimes::describe(time), time);
    cboNewReminder->addItem(tr("Custom\u2026"), kCustom);
    // findData returns -1 for a value that is not in the list; std::max turns that into index 0,
    // "None". An empty optional looks for kNone and also lands on "None".
    cboNewReminder->setCurrentIndex(
        std::max(0, cboNewReminder->findData(secondsBefore.value_or(kNone))));
    // This is the choice to go back to when "Custom…" is cancelled.
    m_reminderIndex = cboNewReminder->currentIndex();
}

void frmOptions::reminderChosen(int index)
{
    if (cboNewReminder->itemData(index).toLongLong() != kCustom) {
        m_reminderIndex = index;
        return;
    }
    // The custom dialog starts from the time chosen before. When that was "None", it starts at two
    // hours.
    const qint64 shown = cboNewReminder->itemData(m_reminderIndex).toLongLong();
    const std::optional<qint64> chosen =
        frmCustomReminder::ask(this, shown > 0 ? shown : ReminderTimes::kHour * 2);
    // The combo box now shows "Custom…". An accepted time rebuilds the list around it and selects
    // it; cancelling puts the earlier choice back.
    if (chosen)
        showReminder(chosen);
    else
        cboNewReminder->setCurrentIndex(m_reminderIndex);
}

} // namespace qm::options
