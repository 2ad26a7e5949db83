// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace qm::options
{

// The small window "Options": a check box for each of the user's options (UserOptions), shown as
// they are kept; "OK" keeps what the boxes say, "Cancel" and Esc leave the options as they were.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    // diary: the database open in the window that asks, which "Remind me when Quillmere is
    // closed" reminds of; empty where none is open (the box can then only be turned off).
    explicit frmOptions(QWidget* parent, const QString& diary = {});

    // Opens the window over the window that asks for it, modal to that window alone; it goes
    // when closed.
    static frmOptions* showFor(QWidget* window, const QString& diary = {});

    QCheckBox* chkOpenLastDiary = nullptr;
    QCheckBox* chkBackupsBesideDiary = nullptr;
    // "Reminder for new appointments:": "None", the ready times, and "Custom…", which asks for
    // any other time (frmCustomReminder).
    QComboBox* cboNewReminder = nullptr;
    QCheckBox* chkRemindWhenClosed = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void accept() override;

private:
    // Shows a time in the reminder list, adding it where it is none of the ready ones.
    void showReminder(std::optional<qint64> secondsBefore);
    void reminderChosen(int index);
    int m_reminderIndex = 0; // the choice before "Custom…" was picked
    QString m_diary;
};

} // namespace qm::options
