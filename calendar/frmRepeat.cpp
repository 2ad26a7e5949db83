// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/frmRepeat.h"

#include "common/ProgramKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qm::repeats::RepeatRule;

namespace qm::calendar
{

namespace
{

QString weekdayName(int day)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("Repeats", "Monday"),    QT_TRANSLATE_NOOP("Repeats", "Tuesday"),
        QT_TRANSLATE_NOOP("Repeats", "Wednesday"), QT_TRANSLATE_NOOP("Repeats", "Thursday"),
        QT_TRANSLATE_NOOP("Repeats", "Friday"),    QT_TRANSLATE_NOOP("Repeats", "Saturday"),
        QT_TRANSLATE_NOOP("Repeats", "Sunday")};
    // day runs 1 (Monday) to 7 (Sunday), as QDate::dayOfWeek counts. The names are only marked for
    // extraction above and are translated here, in the "Repeats" context.
    return QCoreApplication::translate("Repeats", names[day - 1]);
}

} // namespace

// m_unknown is set when the appointment repeats but no RepeatRule is given for it, so there is no
// rule for the controls to show.
frmRepeat::frmRepeat(QDate start, const std::optional<RepeatRule>& current, bool repeating,
                     QWidget* parent)
    : QDialog(parent), m_start(start), m_initial(current), m_unknown(repeating && !current)
{
    setObjectName(u"frmRepeat"_s);
    setWindowTitle(title());

    const auto radio = [this](const QString& name, const QString& text) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(name);
        return button;
    };
    optNone = radio(u"optNone"_s, tr("Does &not repeat"));
    optDaily = radio(u"optDaily"_s, tr("&Daily"));
    optWeekly = radio(u"optWeekly"_s, tr("&Weekly"));
    optMonthly = radio(u"optMonthly"_s, tr("&Monthly"));
    optYearly = radio(u"optYearly"_s, tr("&Yearly"));
    // A QButtonGroup is exclusive by default, so at most one frequency is checked at a time.
    auto* frequency = new QButtonGroup(this);
    for (QRadioButton* button : {optNone, optDaily, optWeekly, optMonthly, optYearly})
        frequency->addButton(button);

    spnInterval = new QSpinBox(this);
    spnInterval->setObjectName(u"spnInterval"_s);
    spnInterval->setRange(1, 999);
    auto* every = new QLabel(tr("&Every"), this);
    every->setObjectName(u"lblEvery"_s);
    every->setBuddy(spnInterval);
    lblUnit = new QLabel(this);
    lblUnit->setObjectName(u"lblUnit"_s);

    auto* days = new QHBoxLayout;
    for (int day = 1; day <= 7; ++day) {
        // Each box is labelled with the first three letters of the translated day name and carries
        // the full name as its tooltip; chkDays[day - 1] holds the box for that day.
        auto* box = new QCheckBox(weekdayName(day).left(3), this);
        box->setObjectName(u"chkDay%1"_s.arg(day));
        box->setToolTip(weekdayName(day));
        chkDays[day - 1] = box;
        days->addWidget(box);
    }
    // byWeekday is a monthly rule by weekday, built only to borrow its description for start;
    // section(u' ', 2) drops the first two words and keeps the rest.
    RepeatRule byWeekday;
    byWeekday.frequency = RepeatRule::Frequency::Monthly;
    byWeekday.monthlyBy = RepeatRule::MonthlyBy::Weekday;
    // The date choice names the start's day of the month, for example start on the 13th gives "on
    // day 13".
    optByDate = radio(u"optByDate"_s, tr("on day %1").arg(start.day()));
    optByWeekday = radio(u"optByWeekday"_s,
                         byWeekday.describe(start).section(u' ', 2)); // "on the second Monday"
    auto* monthly = new QButtonGroup(this);
    monthly->addButton(optByDate);
    monthly->addButton(optByWeekday);

    optEndNever = radio(u"optEndNever"_s, tr("Ne&ver"));
    optEndAfter = radio(u"optEndAfter"_s, tr("&After"));
    spnCount = new QSpinBox(this);
    spnCount->setObjectName(u"spnCount"_s);
    spnCount->setRange(1, 5000);
    // 10 is offered only when the current rule does not end after a count; otherwise the count is
    // set from the rule further down.
    spnCount->setValue(10);
    auto* times = new QLabel(tr("times"), this);
    times->setObjectName(u"lblTimes"_s);
    optEndOn = radio(u"optEndOn"_s, tr("&On"));
    // The end date is offered three months after the start and cannot be set before the start.
    dtpUntil = new QDateEdit(start.addMonths(3), this);
    dtpUntil->setObjectName(u"dtpUntil"_s);
    dtpUntil->setCalendarPopup(true);
    dtpUntil->setMinimumDate(start);
    auto* ends = new QButtonGroup(this);
    for (QRadioButton* button : {optEndNever, optEndAfter, optEndOn})
        ends->addButton(button);

    lblUnknownRule = new QLabel(
        tr("This appointment repeats by a rule that this window cannot show. It stays as it is "
           "unless you choose another."),
        this);
    lblUnknownRule->setObjectName(u"lblUnknownRule"_s);
    lblUnknownRule->setWordWrap(true);
    lblUnknownRule->setVisible(m_unknown);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmRepeat::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmRepeat::reject);

    auto* kinds = new QVBoxLayout;
    for (QRadioButton* button : {optNone, optDaily, optWeekly, optMonthly, optYearly})
        kinds->addWidget(button);
    auto* interval = new QHBoxLayout;
    interval->addWidget(every);
    interval->addWidget(spnInterval);
    interval->addWidget(lblUnit);
    interval->addStretch();
    auto* byMonth = new QHBoxLayout;
    byMonth->addWidget(optByDate);
    byMonth->addWidget(optByWeekday);
    byMonth->addStretch();
    auto* endsBox = new QGroupBox(tr("Ends"), this);
    endsBox->setObjectName(u"fraEnds"_s);
    auto* endsLayout = new QGridLayout(endsBox);
    endsLayout->addWidget(optEndNever, 0, 0);
    endsLayout->addWidget(optEndAfter, 1, 0);
    endsLayout->addWidget(spnCount, 1, 1);
    endsLayout->addWidget(times, 1, 2);
    endsLayout->addWidget(optEndOn, 2, 0);
    endsLayout->addWidget(dtpUntil, 2, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblUnknownRule);
    layout->addLayout(kinds);
    layout->addLayout(interval);
    layout->addLayout(days);
    layout->addLayout(byMonth);
    layout->addWidget(endsBox);
    layout->addWidget(buttons);

    // What the appointment has now.
    const RepeatRule shown = current.value_or(RepeatRule());
    // For a weekly rule that lists weekdays, those days are ticked; otherwise only the start's
    // weekday is, for example a Wednesday start ticks chkDay3.
    for (int day = 1; day <= 7; ++day)
        chkDays[day - 1]->setChecked(shown.frequency == RepeatRule::Frequency::Weekly &&
                                             !shown.weekdays.isEmpty()
                                         ? shown.weekdays.contains(day)
                                         : day == start.dayOfWeek());
    spnInterval->setValue(shown.interval);
    (shown.monthlyBy == RepeatRule::MonthlyBy::Weekday ? optByWeekday : optByDate)
        ->setChecked(true);
    (shown.ends == RepeatRule::Ends::AfterCount ? optEndAfter
     : shown.ends == RepeatRule::Ends::OnDate   ? optEndOn
                                                : optEndNever)
        ->setChecked(true);
    if (shown.ends == RepeatRule::Ends::AfterCount)
        spnCount->setValue(shown.count);
    if (shown.ends == RepeatRule::Ends::OnDate && shown.until.isValid())
        dtpUntil->setDate(shown.until);
    // No rule and not repeating checks "Does not repeat". No rule but repeating checks no
    // frequency at all: optNone is unchecked and m_touched is false, so showState disables every
    // detail until the user picks one.
    if (!current) {
        if (!repeating)
            optNone->setChecked(true);
    } else {
        switch (current->frequency) {
        case RepeatRule::Frequency::Daily:
            optDaily->setChecked(true);
            break;
        case RepeatRule::Frequency::Weekly:
            optWeekly->setChecked(true);
            break;
        case RepeatRule::Frequency::Monthly:
            optMonthly->setChecked(true);
            break;
        case RepeatRule::Frequency::Yearly:
            optYearly->setChecked(true);
            break;
        }
    }
    // These are connected only after the initial setChecked calls, so setting up the window never
    // sets m_touched.
    for (QRadioButton* button : {optNone, optDaily, optWeekly, optMonthly, optYearly})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button turned off as well as the one turned on; only turning
            // one on counts as a choice.
            if (on)
                m_touched = true;
            showState();
        });
    for (QRadioButton* button : {optEndNever, optEndAfter, optEndOn})
        connect(button, &QRadioButton::toggled, this, [this] { showState(); });
    connect(spnInterval, &QSpinBox::valueChanged, this, [this] { showState(); });
    showState();
    ProgramKeys::addMissing(this);
}

QString frmRepeat::title()
{
    return tr("Repeat");
}

void frmRepeat::showState()
{
    // repeats decides which detail controls can be used. With an unknown rule it stays false until
    // the user picks a frequency.
    const bool repeats = !optNone->isChecked() && (!m_unknown || m_touched);
    // With no frequency checked, or "Does not repeat", the unit label is empty.
    lblUnit->setText(optDaily->isChecked()     ? tr("day(s)")
                     : optWeekly->isChecked()  ? tr("week(s)")
                     : optMonthly->isChecked() ? tr("month(s)")
                     : optYearly->isChecked()  ? tr("year(s)")
                                               : QString());
    spnInterval->setEnabled(repeats);
    for (QCheckBox* box : chkDays)
        box->setEnabled(repeats && optWeekly->isChecked());
    optByDate->setEnabled(repeats && optMonthly->isChecked());
    optByWeekday->setEnabled(repeats && optMonthly->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{optEndNever, optEndAfter, optEndOn})
        control->setEnabled(repeats);
    spnCount->setEnabled(repeats && optEndAfter->isChecked());
    dtpUntil->setEnabled(repeats && optEndOn->isChecked());
}

std::optional<RepeatRule> frmRepeat::chosenRule() const
{
    // "Does not repeat" gives no rule at all (nullopt), not a rule with a frequency of none.
    if (optNone->isChecked())
        return std::nullopt;
    RepeatRule rule;
    rule.frequency = optDaily->isChecked()     ? RepeatRule::Frequency::Daily
                     : optWeekly->isChecked()  ? RepeatRule::Frequency::Weekly
                     : optMonthly->isChecked() ? RepeatRule::Frequency::Monthly
                                               : RepeatRule::Frequency::Yearly;
    rule.interval = spnInterval->value();
    if (rule.frequency == RepeatRule::Frequency::Weekly) {
        for (int day = 1; day <= 7; ++day)
            if (chkDays[day - 1]->isChecked())
                rule.weekdays.append(day);
        // A weekly rule with no box ticked falls back to the start's weekday, so a weekly rule
        // never has an empty weekdays list.
        if (rule.weekdays.isEmpty())
            rule.weekdays.append(m_start.dayOfWeek());
    }
    // monthlyBy is set only for monthly rules; for the other frequencies it keeps RepeatRule's
    // default.
    if (rule.frequency == RepeatRule::Frequency::Monthly)
        rule.monthlyBy = optByWeekday->isChecked() ? RepeatRule::MonthlyBy::Weekday
                                                   : RepeatRule::MonthlyBy::Date;
    // With "Never" checked, ends keeps RepeatRule's default, and count and until are taken only
    // for the end that is checked.
    if (optEndAfter->isChecked()) {
        rule.ends = RepeatRule::Ends::AfterCount;
        rule.count = spnCount->value();
    } else if (optEndOn->isChecked()) {
        rule.ends = RepeatRule::Ends::OnDate;
        rule.until = dtpUntil->date();
    }
    return rule;
}

bool frmRepeat::changed() const
{
    // An unknown rule cannot be compared, so any frequency the user picks counts as a change, even
    // "Does not repeat", which then removes the repeat.
    if (m_unknown)
        return m_touched;
    // Otherwise the chosen rule is compared with the initial one. Picking Daily and then going
    // back to "Does not repeat" on a non-repeating appointment gives nullopt == nullopt, so
    // nothing counts as changed.
    return chosenRule() != m_initial;
}

} // namespace qm::calendar
