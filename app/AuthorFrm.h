// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Forms.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace qm::app
{

// The About window, shown first at start: the program's picture, name and version. "&Close"
// (also Enter and Esc) leads to the database window.
class AuthorFrm : public Form
{
    Q_OBJECT
public:
    explicit AuthorFrm(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Activate() override;

    void btnClose_Click();
    void mnuExit_Click();

    QMenuBar* menuBar = nullptr;
    QMenu* mnuClose = nullptr;
    QAction* mnuExit = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* lbl_Program = nullptr;
    QLabel* lblTitle = nullptr;
    QFrame* lin_Divider = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace qm::app
