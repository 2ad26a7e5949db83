// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/frmCustomReminder.h"

#include "common/ProgramKeys.h"
#include "common/ReminderTimes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::options
{

namespace
{

// The order matches cboUnit's items (minutes, hours, days), so an item's index picks its number of
// seconds here.
const qint64 kUnits[] = {ReminderTimes::kMinute, ReminderTimes::kHour, ReminderTimes::kDay};

} // namespace

frmCustomReminder::frmCustomReminder(QWidget* parent, qint64 secondsBefore) : QDialog(parent)
{
    setObjectName(u"frmCustomReminder"_s);
    setWindowTitle(tr("Custom Reminder"));
    auto* label = new QLabel(tr("Remind me"), this);
    spnAmount = new QSpinBox(this);
    spnAmount->setObjectName(u"spnAmount"_s);
    spnAmount->setRange(1, 999);
    label->setBuddy(spnAmount);
    cboUnit = new QComboBox(this);
    cboUnit->setObjectName(u"cboUnit"_s);
    cboUnit->addItems({tr("minutes"), tr("hours"), tr("days")});
    auto* after = new QLabel(tr("before the start"), this);

    // The loop tries days, then hours, taking the first unit that divides the time evenly; minutes
    // is the fallback. For example, 7200 s is not whole days but is 2 hours, so unit 1 and amount
    // 2; 90 s falls back to minutes and shows 1.
    int unit = 0;
    for (int i = 2; i > 0; --i) {
        if (secondsBefore > 0 && secondsBefore % kUnits[i] == 0) {
            unit = i;
            break;
        }
    }
    cboUnit->setCurrentIndex(unit);
    // A time of zero or less still shows 1, from std::max. A value above 999 is cut to 999 by the
    // spin box's range.
    spnAmount->setValue(int(std::max<qint64>(1, secondsBefore / kUnits[unit])));

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(spnAmount);
    row->addWidget(cboUnit);
    row->addWidget(after);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    spnAmount->setFocus();
    spnAmount->selectAll();
    ProgramKeys::addMissing(this);
}

qint64 frmCustomReminder::secondsBefore() const
{
    // The clamp keeps the array index valid even when the combo box has no current item (index
    // -1). The largest result is 999 days.
    return spnAmount->value() * kUnits[std::clamp(cboUnit->currentIndex(), 0, 2)];
}

std::optional<qint64> frmCustomReminder::ask(QWidget* parent, qint64 secondsBefore)
{
    // The dialog lives on the stack; exec() runs its modal loop, and the value is read before the
    // dialog is destroyed.
    frmCustomReminder dialog(parent, secondsBefore);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.secondsBefore();
}

} // namespace qm::options
