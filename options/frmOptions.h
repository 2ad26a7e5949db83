// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace qm::options
{

// The small window "Options": a check box for each of the user's options (UserOptions), shown as
// they are kept; "OK" keeps what the boxes say, "Cancel" and Esc leave the options as they were.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent);

    // Opens the window over the window that asks for it, modal to that window alone; it goes
    // when closed.
    static frmOptions* showFor(QWidget* window);

    QCheckBox* chkOpenLastDiary = nullptr;
    QCheckBox* chkBackupsBesideDiary = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void accept() override;
};

} // namespace qm::options
