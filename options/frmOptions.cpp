// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/frmOptions.h"

#include "common/ProgramKeys.h"
#include "common/UserOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::options
{

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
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
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    chkOpenLastDiary->setFocus();

    ProgramKeys::addMissing(this);
}

frmOptions* frmOptions::showFor(QWidget* window)
{
    auto* dialog = new frmOptions(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void frmOptions::accept()
{
    UserOptions::setOpenLastDiaryAtStart(chkOpenLastDiary->isChecked());
    UserOptions::setBackupsBesideDiary(chkBackupsBesideDiary->isChecked());
    QDialog::accept();
}

} // namespace qm::options
