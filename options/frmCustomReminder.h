// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace qm::options
{

// The small window "Custom Reminder": how long before the start a reminder comes, as a number
// (spnAmount) and a unit (cboUnit: minutes, hours, days). "OK" takes it, "Cancel" and Esc leave
// the reminder as it was.
class frmCustomReminder : public QDialog
{
    Q_OBJECT
public:
    // Shows the time given (seconds before the start) in the largest unit that holds it whole.
    frmCustomReminder(QWidget* parent, qint64 secondsBefore);

    // The time the window shows, in seconds.
    qint64 secondsBefore() const;

    // Asks modally; nothing when the user cancelled.
    static std::optional<qint64> ask(QWidget* parent, qint64 secondsBefore);

    QSpinBox* spnAmount = nullptr;
    QComboBox* cboUnit = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

} // namespace qm::options
