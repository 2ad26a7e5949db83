// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/frmGoToDate.h"

#include "common/DateText.h"
#include "common/Excerpt.h"
#include "common/Platform.h"
#include "common/ProgramKeys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

frmGoToDate::frmGoToDate(QDate start, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmGoToDate"_s);
    setWindowTitle(title());

    // The field starts with the start date in the program's own day text and is selected whole, so
    // the first key typed replaces it.
    txtDate = new QLineEdit(datetext::dayText(start), this);
    txtDate->setObjectName(u"txtDate"_s);
    txtDate->selectAll();
    auto* label = new QLabel(tr("&Date:"), this);
    label->setObjectName(u"lblDate"_s);
    label->setBuddy(txtDate);
    // The hint shows the same start date in two forms the parser reads: the program's day text and
    // month/day/year (for example 12/13/2026).
    auto* example = new QLabel(
        tr("For example %1 or %2.").arg(datetext::dayText(start), start.toString(u"M/d/yyyy")),
        this);
    example->setObjectName(u"lblExample"_s);
    // Plain text, so a translated hint is never read as rich text.
    example->setTextFormat(Qt::PlainText);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmGoToDate::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmGoToDate::reject);

    auto* form = new QFormLayout;
    form->addRow(label, txtDate);
    form->addRow(QString(), example);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Ctrl+Q and F1 work here as in every window of the program.
    ProgramKeys::addMissing(this);
}

QString frmGoToDate::title()
{
    return tr("Go to Date");
}

// Overrides QDialog::accept, so OK and Enter both pass through this check first; a failed check
// returns without closing the window.
void frmGoToDate::accept()
{
    const QString text = txtDate->text().trimmed();
    const std::optional<QDate> day = datetext::parseDay(text);
    QString problem;
    if (!day) {
        problem = tr("\"%1\" is not a date. Type a date such as 2026-12-13 or 12/13/2026.")
                      .arg(excerpt(text));
    } else if (*day < datetext::firstDay() || *day > datetext::lastDay()) {
        problem = tr("%1 lies outside the calendar, which runs from %2 to %3.")
                      .arg(datetext::longDate(*day), datetext::longDate(datetext::firstDay()),
                           datetext::longDate(datetext::lastDay()));
    }
    if (!problem.isEmpty()) {
        platform().MsgBox(problem, kMbOk, title());
        // Focus goes back to the field with its text selected, so the user can type the date again
        // at once.
        txtDate->setFocus();
        txtDate->selectAll();
        return;
    }
    // Reached only when day holds a date. The dialog is closed before dateChosen is emitted, so a
    // receiver already sees it as accepted.
    QDialog::accept();
    Q_EMIT dateChosen(*day);
}

} // namespace qm::calendar
