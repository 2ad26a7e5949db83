// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Forms.h"

class QTextBrowser;

namespace qm::help
{

// The help window: the user guide with every key, shown beside the program's other windows and
// read with the keyboard like them (arrows and Page keys scroll, Esc closes it). Like the About
// window it is a window of its own: the program ends once it, too, is closed.
class frmHelp : public Form
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    void Form_Load() override;

    QTextBrowser* txtGuide = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qm::help
