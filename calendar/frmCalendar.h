#pragma once

#include "common/Forms.h"

class QPushButton;

namespace qm::calendar
{

// The calendar window: the month, year and day views with their tabs, the notes of a day and
// the "Mark As" categories.
class frmCalendar : public Form
{
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);

    void Form_Load() override;

    QPushButton* btnExit = nullptr;

private:
    void btnExit_Click();
};

} // namespace qm::calendar
