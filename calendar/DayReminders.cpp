// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DayReminders.h"

#include "calendar/DayViewMenu.h"
#include "calendar/EditHistory.h"
#include "calendar/ErrorReport.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "common/DateText.h"
#include "common/ReminderTimes.h"
#include "common/UserOptions.h"
#include "dayview/DayAppointments.h"
#include "exchange/DiaryFile.h"
#include "history/ReminderStep.h"
#include "history/TableRows.h"
#include "options/frmCustomReminder.h"
#include "reminders/AppointmentReminder.h"
#include "store/StoreError.h"

#include <QActionGroup>
#include <QMenu>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// The data of the "Custom…" entry: a zero or positive entry value is seconds before the
// appointment, and any other negative value (the "None" entry's -1) clears the reminder.
constexpr qint64 kCustom = -2;

// The time a custom reminder starts from when the appointment has none of its own.
constexpr qint64 kCustomStart = 2 * ReminderTimes::kHour;

} // namespace

// The shortcut is parented to SSDay1, and the menu it opens to the window; both are made once and
// reused for every Ctrl+R.
DayReminders::DayReminders(frmCalendar& window)
    : QObject(&window), w(window), m_keyMenu(new QMenu(&window)),
      m_key(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), window.SSDay1))
{
    m_keyMenu->setObjectName(u"mnuReminderKey"_s);
    m_key->setObjectName(u"reminderKey"_s);
    // Only where the day view has the keyboard: the month and year views have no appointment.
    m_key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_key, &QShortcut::activated, this, &DayReminders::openForCurrentTask);
    // Runs each time the day view's menu opens, after any filler added before it, so the Reminder
    // submenu comes after their entries.
    w.dayViewMenu().addFiller([this](QMenu& menu, int taskIndex) {
        // The menu's clearing takes out the submenu's entry, not the submenu itself.
        delete menu.findChild<QMenu*>(u"mnuReminder"_s, Qt::FindDirectChildrenOnly);
        QMenu* choices = menu.addMenu(tr("Reminder"));
        choices->setObjectName(u"mnuReminder"_s);
        fillChoices(*choices, taskIndex);
        // A slot with no stored appointment still shows the submenu, only greyed out.
        choices->setEnabled(keyOf(taskIndex).has_value());
    });
    // Each appointment the day view adds reaches appointmentAdded with its key, so the reminder
    // for new appointments can be set on it.
    w.appointments().setAppointmentAdded(
        [this](const QString& key, int /*taskIndex*/) { appointmentAdded(key); });
}

// The task's tag carries its appointment key, either as a QDateTime, turned into date-time text,
// or as text, brought to its canonical form; an index outside the list, an empty tag or text that
// canonical cannot read gives nothing.
std::optional<QString> DayReminders::keyOf(int taskIndex) const
{
    const widgets::TaskList& tasks = w.SSDay1->Tasks();
    if (!tasks.isIndex(taskIndex))
        return std::nullopt;
    const QVariant tag = tasks.item(taskIndex).TagVariant();
    if (!tag.isValid() || tag.isNull())
        return std::nullopt;
    if (tag.typeId() == QMetaType::QDateTime)
        return datetext::dateTimeText(tag.toDateTime());
    return datetext::canonical(tag.toString());
}

// Writing needs a database name and a ReadOnly of zero; anything else leaves every choice disabled
// and makes choose return at once.
bool DayReminders::mayWrite() const
{
    return !w.Data2.DatabaseName.isEmpty() && w.Data2.ReadOnly == 0;
}

void DayReminders::fillChoices(QMenu& menu, int taskIndex)
{
    // Cleared first because the Ctrl+R menu is the same menu each time it is filled.
    menu.clear();
    const std::optional<QString> key = keyOf(taskIndex);
    reminders::AppointmentReminder::State state;
    if (key) {
        try {
            exchange::DiaryFile file(w.Data2.DatabaseName, true);
            state = reminders::AppointmentReminder(file).of(*key);
        } catch (const store::StoreError&) {
            // Shown as without a reminder; choosing one tells what is wrong with the file.
        }
    }
    // An alarm that belongs to the whole series is announced by a disabled line above the choices,
    // since changing it changes every occurrence.
    if (state.ofSeries) {
        QAction* note = menu.addAction(tr("For every occurrence"));
        note->setEnabled(false);
        menu.addSeparator();
    }
    // The group is exclusive, so checking one entry unchecks the others.
    auto* group = new QActionGroup(&menu);
    const bool enabled = key && mayWrite();
    // Each entry keeps its value as data, and its handler captures the state read above, so
    // "Custom…" opens with the alarm the menu was filled with.
    const auto add = [&](const QString& text, qint64 value, bool checked) {
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setEnabled(enabled);
        action->setData(value);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, taskIndex, value, state] {
            if (value >= 0) {
                choose(taskIndex, value);
                return;
            }
            if (value != kCustom) {
                choose(taskIndex, std::nullopt);
                return;
            }
            // For example, an alarm 900 seconds before opens the dialog at 900; no alarm or one of
            // zero opens it at two hours. A cancelled dialog returns nothing and nothing is
            // written.
            const qint64 shown = state.before && *state.before > 0 ? *state.before : kCustomStart;
            if (const std::optional<qint64> chosen = options::frmCustomReminder::ask(&w, shown))
                choose(taskIndex, chosen);
        });
    };
    // "None" is checked when the appointment has no alarm at all.
    add(tr("None"), -1, !state.reminds);
    const QList<qint64> presets = ReminderTimes::presets();
    for (const qint64 time : presets)
        add(ReminderTimes::describe(time), time, state.before == time);
    // Any other alarm (another time, several, one at a fixed moment) is a custom one.
    const bool custom = state.reminds && !(state.before && presets.contains(*state.before));
    // The custom entry names its time when there is one, for example an alarm at a time not among
    // the presets.
    add(custom && state.before ? tr("Custom (%1)\u2026").arg(ReminderTimes::describe(*state.before))
                               : tr("Custom\u2026"),
        kCustom, custom);
}

void DayReminders::choose(int taskIndex, std::optional<qint64> secondsBefore)
{
    // The key is looked up again from the task index, as the menu may have been filled before the
    // task list changed; no key or an unwritable file does nothing.
    const std::optional<QString> key = keyOf(taskIndex);
    if (!key || !mayWrite())
        return;
    try {
        exchange::DiaryFile file(w.Data2.DatabaseName, false);
        reminders::AppointmentReminder reminder(file);
        // The item's row as it was, for an undo.
        std::optional<QList<QVariant>> before;
        // With no item row yet there is nothing to keep, and before stays empty.
        if (const std::optional<qint64> item = reminder.itemOf(*key)) {
            if (const auto row =
                    history::TableRows(file.connection(), u"CalendarItems"_s).row(*item))
                before = row->values;
        }
        // set gives the row it wrote; only when that row can be read back is an undo step
        // recorded, holding the row before and after.
        const std::optional<qint64> written = reminder.set(*key, secondsBefore);
        const std::optional<history::TableRows::Row> after =
            written ? history::TableRows(file.connection(), u"CalendarItems"_s).row(*written)
                    : std::nullopt;
        if (after) {
            const widgets::Task& task = w.SSDay1->Tasks().item(taskIndex);
            history::StepEffect::Appointment appointment;
            appointment.key = *key;
            // The day is the month view's current date; text that does not parse gives an invalid
            // QDate.
            appointment.day = datetext::parseDay(w.SSMonth1->CurrentDate()).value_or(QDate());
            appointment.exists = true;
            appointment.beginTime = task.BeginTime();
            appointment.endTime = task.EndTime();
            appointment.desc = task.Text();
            // A task without a row number is recorded with row 0.
            appointment.row = task.rowNumber().value_or(0);
            w.editHistory().stored(std::make_unique<history::ReminderStep>(appointment, *written,
                                                                           before, after->values));
        }
    } catch (const store::StoreError& error) {
        reportStoreError(tr("The reminder could not be stored."), error);
    }
    // Runs whether the write succeeded or failed, so the day view's reminders are shown again in
    // both cases.
    w.appointments().showReminders();
}

void DayReminders::openForCurrentTask()
{
    const int current = w.SSDay1->CurrentTask();
    // What is being typed is stored first, so that the choice is for what the file holds.
    w.SSDay1->commitOpenEdit();
    // Nothing opens on a slot without a stored appointment.
    if (!keyOf(current))
        return;
    fillChoices(*m_keyMenu, current);
    const QRect place = w.SSDay1->taskRect(current);
    // The menu drops under the task's rectangle, or at the day view's top-left corner when the
    // task has no valid rectangle.
    m_keyMenu->popup(w.SSDay1->mapToGlobal(place.isValid() ? place.bottomLeft() : QPoint()));
}

void DayReminders::appointmentAdded(const QString& key)
{
    // Nothing is set when the options name no reminder for new appointments or the file may not be
    // written.
    const std::optional<qint64> reminder = UserOptions::newAppointmentReminder();
    if (!reminder || !mayWrite())
        return;
    try {
        exchange::DiaryFile file(w.Data2.DatabaseName, false);
        reminders::AppointmentReminder(file).set(key, reminder);
    } catch (const store::StoreError& error) {
        reportStoreError(tr("The reminder for new appointments could not be stored."), error);
        // A failed write returns before showReminders, unlike choose.
        return;
    }
    w.appointments().showReminders();
}

} // namespace qm::calendar
