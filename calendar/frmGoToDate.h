// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qm::calendar
{

// The small window that takes the calendar to a date (Ctrl+G): a field for the date, in any form
// the program reads ("2026-12-13", "12/13/2026", "12/13/26", ...), and "OK" and "Cancel". A text
// that is no date, or a date outside the calendar, is told in a message box and stays in the
// field to be corrected; a good one is reported by dateChosen and the window closes.
class frmGoToDate : public QDialog
{
    Q_OBJECT
public:
    // start: the date the field offers first.
    frmGoToDate(QDate start, QWidget* parent);

    QLineEdit* txtDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The title of the window and of its messages.
    static QString title();

Q_SIGNALS:
    void dateChosen(QDate day);

public:
    void accept() override;
};

} // namespace qm::calendar
