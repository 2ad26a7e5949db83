// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/frmOptions.h"

#include "common/Platform.h"
#include "common/ProgramKeys.h"
#include "common/UserOptions.h"
#include "reminders/ReminderAutostart.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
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

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmOptions::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkOpenLastDiary);
    layout->addWidget(chkBackupsBesideDiary);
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
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void frmOptions::accept()
{
    UserOptions::setOpenLastDiaryAtStart(chkOpenLastDiary->isChecked());
    UserOptions::setBackupsBesideDiary(chkBackupsBesideDiary->isChecked());
    using reminders::ReminderAutostart;
    if (!chkRemindWhenClosed->isChecked()) {
        ReminderAutostart::turnOff();
    } else if (!m_diary.isEmpty() &&
               !ReminderAutostart::turnOn(QCoreApplication::applicationFilePath(), m_diary)) {
        platform().MsgBox(tr("The reminders could not be set to start with the desktop: %1 "
                             "cannot be written.")
                              .arg(ReminderAutostart::entryPath()),
                          kMbOkStop, tr("Options"));
    }
    QDialog::accept();
}

} // namespace qm::options
