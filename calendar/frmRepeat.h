// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "repeats/RepeatRule.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qm::calendar
{

// "Repeat…" of an appointment in the day view: how it repeats (daily, weekly on chosen weekdays,
// monthly by date or by weekday, yearly, or not at all), every how many days, weeks, months or
// years, and until when (never, after a number of times, on a day). On an appointment that
// repeats already it shows the rule; a rule it cannot show (from another program) is said so,
// and stays as it is unless the user picks another.
class frmRepeat : public QDialog
{
    Q_OBJECT
public:
    // start: the day of the first occurrence; current: the rule the appointment has now (none:
    // it does not repeat); repeating: it repeats, by a rule the dialog may be unable to show.
    frmRepeat(QDate start, const std::optional<repeats::RepeatRule>& current, bool repeating,
              QWidget* parent);

    // What the user chose: a rule, or nothing for "Does not repeat".
    std::optional<repeats::RepeatRule> chosenRule() const;
    // Whether the user changed anything (a rule the dialog could not show counts as unchanged
    // until a frequency is picked).
    bool changed() const;

    QRadioButton* optNone = nullptr;
    QRadioButton* optDaily = nullptr;
    QRadioButton* optWeekly = nullptr;
    QRadioButton* optMonthly = nullptr;
    QRadioButton* optYearly = nullptr;
    QSpinBox* spnInterval = nullptr;
    QLabel* lblUnit = nullptr;
    std::array<QCheckBox*, 7> chkDays{}; // Monday..Sunday
    QRadioButton* optByDate = nullptr;
    QRadioButton* optByWeekday = nullptr;
    QRadioButton* optEndNever = nullptr;
    QRadioButton* optEndAfter = nullptr;
    QSpinBox* spnCount = nullptr;
    QRadioButton* optEndOn = nullptr;
    QDateEdit* dtpUntil = nullptr;
    QLabel* lblUnknownRule = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    static QString title();

private:
    void showState();
    QDate m_start;
    std::optional<repeats::RepeatRule> m_initial;
    bool m_unknown = false;
    bool m_touched = false;
};

} // namespace qm::calendar
