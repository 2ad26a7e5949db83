// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Forms.h"

class QLabel;

namespace qm::dbwindow
{
class Panel3D;
}

namespace qm::app
{

// The loading window: shown by the Open command while the calendar window loads. On its first
// display it loads and shows the calendar window and unloads itself. A database the calendar
// window opened goes to the top of the recent databases.
class Splash : public Form
{
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Activate() override;

    dbwindow::Panel3D* Panel3D1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runLoadingSequence();

    bool m_sequenceStarted = false;
};

} // namespace qm::app
