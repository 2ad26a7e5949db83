// SPDX-License-Identifier: GPL-3.0-or-later
#include "dayview/DayAppointments.h"

#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/DateText.h"
#include "common/Platform.h"
#include "common/ReminderTimes.h"
#include "exchange/KeptDetails.h"
#include "reminders/AppointmentReminder.h"
#include "repeats/AppointmentSeries.h"
#include "store/DataSource.h"
#include "store/Recordset.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>
#include <optional>

using namespace Qt::StringLiterals;

namespace qm::dayview
{
namespace
{

// The calendar window's failure messages share one title.
const char* const kMessageTitle = QT_TRANSLATE_NOOP("DayAppointments", "Error Condition Detected");

QString dayQuery(const QString& day)
{
    return u"select * from appoint where date = #"_s + day + u'#';
}

QString keyCriterion(const QString& key)
{
    return u"[TagVariant] = #"_s + key + u'#';
}

QString keyQuery(const QString& key)
{
    return u"select * from appoint where [TagVariant] = #"_s + key + u'#';
}

// A field as the day view shows it: a row without a value shows an empty text.
QString fieldText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A time as a date field takes it: the view's text, or no value for an empty one.
QVariant timeValue(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

// The text under which a task's key goes into a criterion, or nothing when the task holds no
// key. Only a text that reads as a date and time is used, in its one canonical form, so that the
// criterion names exactly the stored key and nothing else.
std::optional<QString> keyText(const QVariant& tag)
{
    if (!tag.isValid() || tag.isNull())
        return std::nullopt;
    if (tag.typeId() == QMetaType::QDateTime)
        return datetext::dateTimeText(tag.toDateTime());
    return datetext::canonical(tag.toString());
}

// Makes the row of a task current among the rows shown. Rows may share a key (files of other
// tools hold such rows, and so do two appointments stored within one second), so the row is the
// one the task was listed or stored from, as long as it still carries the task's key: a row that
// another one shares its key with is never changed or deleted in its stead. A task that knows
// only its key stands for the first row that carries it.
bool findTaskRow(store::Recordset& rows, const widgets::Task& task, const QString& key)
{
    if (const std::optional<qint64> row = task.rowNumber()) {
        rows.FindRow(*row);
        return !rows.NoMatch() && keyText(rows.field(u"[TagVariant]"_s)) == key;
    }
    rows.FindFirst(keyCriterion(key));
    return !rows.NoMatch();
}

} // namespace

DayAppointments::DayAppointments(const DayViewParts& parts) : m_parts(parts) {}

// The caption names the month view's day. The list and the new rows follow that day too, so an
// appointment never lands on a day other than the one the user sees. (After the hand-over on
// entry, SelectedDate names the same day whenever a view reported one.)
QString DayAppointments::shownDay() const
{
    return m_parts.month.CurrentDate();
}

void DayAppointments::enterDayTab()
{
    if (m_parts.isDayTab && m_parts.isDayTab())
        return;

    // Both views come to the date of the one that was showing.
    widgets::SSMonth& month = m_parts.month;
    widgets::SSYear& year = m_parts.year;
    if (m_parts.isMonthTab && m_parts.isMonthTab()) {
        if (month.CurrentDate() != year.CurrentDate())
            year.setCurrentDate(month.CurrentDate());
    } else if (m_parts.isYearTab && m_parts.isYearTab()) {
        if (month.CurrentDate() != year.CurrentDate())
            month.setCurrentDate(year.CurrentDate());
    }

    const std::optional<QDate> day = datetext::parseDay(month.CurrentDate());
    m_parts.day.setCaption(day ? datetext::longDate(*day) : QString());
    m_parts.label3.hide();
    m_parts.day.Tasks().RemoveAll();
    if (m_parts.showDayPicture)
        m_parts.showDayPicture();
    LoadDayAppointments();

    // The day view takes the focus before the others go, so that it does not pass through
    // another control on the way.
    m_parts.day.show();
    m_parts.day.setFocus();
    month.hide();
    year.hide();
    m_parts.frame3D1.hide();
    chooseStartingPosition();
}

void DayAppointments::moveToDay(QDate day)
{
    if (!day.isValid() || day < datetext::firstDay() || day > datetext::lastDay())
        return;
    // Stored under the day it was typed on, before the caption names another.
    m_parts.day.commitOpenEdit();
    const QString text = datetext::dayText(day);
    {
        // The year view's own report would only read the same day's note a second time and
        // empty the list that is filled below.
        const QSignalBlocker quiet(&m_parts.year);
        m_parts.year.setCurrentDate(text);
    }
    m_parts.month.setCurrentDate(text);
    showShownDay();
}

void DayAppointments::showShownDay()
{
    const std::optional<QDate> day = datetext::parseDay(m_parts.month.CurrentDate());
    m_parts.day.setCaption(day ? datetext::longDate(*day) : QString());
    m_parts.day.Tasks().RemoveAll();
    LoadDayAppointments();
    chooseStartingPosition();
}

void DayAppointments::LoadDayAppointments()
{
    if (m_parts.showDayPicture)
        m_parts.showDayPicture();

    widgets::TaskList& tasks = m_parts.day.Tasks();
    const QString day = shownDay();
    if (!datetext::parseDay(day)) {
        // No day to list: an empty book rather than a query without a date.
        tasks.RemoveAll();
        return;
    }
    try {
        store::DataSource& data = m_parts.data2;
        data.RecordSource = dayQuery(day);
        data.Refresh();
        tasks.RemoveAll();
        store::Recordset& rows = data.recordset();
        for (int n = 0; !rows.isEOF(); ++n) {
            tasks.Add(fieldText(rows.field(u"BeginTime"_s)), fieldText(rows.field(u"EndTime"_s)),
                      fieldText(rows.field(u"Desc"_s)));
            tasks.item(n).setTagVariant(rows.field(u"[TagVariant]"_s));
            tasks.item(n).setRowNumber(rows.rowNumber());
            rows.MoveNext();
        }
        showKeptDetails();
        showReminders();
        showRepeats();
    } catch (const store::StoreError& error) {
        tasks.RemoveAll();
        report(QCoreApplication::translate("DayAppointments",
                                           "The appointments of this day could not be read."),
               error);
    }
}

void DayAppointments::showKeptDetails()
{
    widgets::TaskList& tasks = m_parts.day.Tasks();
    // A diary that never kept an event has nothing to add; its keys are not worth writing out.
    if (tasks.Count() == 0 || !m_parts.data2.hasTable(u"CalendarItems"_s))
        return;
    QStringList keys;
    for (int i = 0; i < tasks.Count(); ++i) {
        if (const std::optional<QString> key = keyText(tasks.item(i).TagVariant()))
            keys.append(*key);
    }
    QHash<QString, exchange::KeptDetails> kept;
    try {
        kept = exchange::KeptDetails::ofAppointments(m_parts.data2, keys);
    } catch (const store::StoreError&) {
        // The appointments are listed all the same, without what their events add.
        return;
    }
    if (kept.isEmpty())
        return;
    for (int i = 0; i < tasks.Count(); ++i) {
        const std::optional<QString> key = keyText(tasks.item(i).TagVariant());
        const auto found = key ? kept.constFind(*key) : kept.cend();
        if (found != kept.cend())
            tasks.item(i).setDetails(found->joined(u"\n"));
    }
    m_parts.day.update();
}

void DayAppointments::showReminders()
{
    widgets::TaskList& tasks = m_parts.day.Tasks();
    const QString items = u"CalendarItems"_s;
    const QString occurrences = u"CalendarOccurrences"_s;
    try {
        store::DataSource& data = m_parts.data2;
        if (tasks.Count() == 0 || !data.hasTable(items))
            return;
        const bool withSeries = data.hasTable(occurrences);
        for (int i = 0; i < tasks.Count(); ++i) {
            widgets::Task& task = tasks.item(i);
            const std::optional<QString> key = keyText(task.TagVariant());
            if (!key)
                continue;
            // The item an export links to the appointment is the latest made for its key.
            QString component;
            const auto take = [&](const store::Statement& row) {
                component = row.text(0);
            };
            bool found =
                data.rowsWhere(items, u"appointment_key"_s, *key, {u"component"_s}, take) > 0;
            // An occurrence of a repeating event reminds as its series does.
            if (!found && withSeries)
                data.firstRowWhere(occurrences, u"appointment_key"_s, *key, {u"item_id"_s},
                                   [&](const store::Statement& occurrence) {
                                       data.firstRowWhere(items, u"id"_s, occurrence.text(0),
                                                          {u"component"_s}, take);
                                   });
            const reminders::AppointmentReminder::State state =
                reminders::AppointmentReminder::stateOf(component);
            task.setHasReminder(state.reminds);
            task.setReminderText(!state.reminds ? QString()
                                 : state.before
                                     ? ReminderTimes::describe(*state.before)
                                     : QCoreApplication::translate("DayAppointments", "Custom"));
        }
    } catch (const store::StoreError&) {
        // The appointments are listed all the same, without their bells.
        return;
    }
    m_parts.day.update();
}

void DayAppointments::showRepeats()
{
    widgets::TaskList& tasks = m_parts.day.Tasks();
    if (tasks.Count() == 0 || !m_parts.data2.hasTable(u"CalendarOccurrences"_s))
        return;
    try {
        for (int i = 0; i < tasks.Count(); ++i) {
            const std::optional<QString> key = keyText(tasks.item(i).TagVariant());
            if (!key)
                continue;
            const std::optional<repeats::SeriesOfAppointment> series =
                repeats::AppointmentSeries::ofKey(m_parts.data2, *key);
            if (!series)
                continue;
            widgets::Task& task = tasks.item(i);
            task.setRepeats(true);
            const QString rule = series->describe();
            task.setDetails(task.Details().isEmpty() ? rule : task.Details() + u'\n' + rule);
        }
    } catch (const store::StoreError&) {
        // The appointments are listed all the same, without their marks.
    }
    m_parts.day.update();
}

int DayAppointments::askThisOneOrAll(const QString& key, bool deleting)
{
    if (!m_series.changeAll || !m_parts.data2.hasTable(u"CalendarOccurrences"_s))
        return kAnswerThisOne;
    try {
        if (!repeats::AppointmentSeries::ofKey(m_parts.data2, key))
            return kAnswerThisOne;
    } catch (const store::StoreError&) {
        return kAnswerThisOne;
    }
    return platform().MsgBox(
        deleting ? QCoreApplication::translate(
                       "DayAppointments",
                       "This appointment repeats. Delete only this one, or all of them?")
                 : QCoreApplication::translate(
                       "DayAppointments",
                       "This appointment repeats. Change only this one, or all of them?"),
        kMbThisOneAllCancel,
        QCoreApplication::translate("DayAppointments", "Repeating Appointment"));
}

void DayAppointments::reloadLater(const QString& key)
{
    QTimer::singleShot(0, &m_parts.day, [this, key] { reloadShownDay(key); });
}

void DayAppointments::reloadShownDay(const QString& currentKey, std::optional<qint64> currentRow)
{
    m_parts.day.commitOpenEdit();
    m_parts.day.Tasks().RemoveAll();
    LoadDayAppointments();
    chooseStartingPosition();
    const std::optional<QString> wanted = datetext::canonical(currentKey);
    if (!wanted)
        return;
    widgets::TaskList& tasks = m_parts.day.Tasks();
    for (int i = 0; i < tasks.Count(); ++i) {
        if (keyText(tasks.item(i).TagVariant()) == wanted &&
            (!currentRow || tasks.item(i).rowNumber() == currentRow)) {
            m_parts.day.setCurrentTask(i);
            return;
        }
    }
}

void DayAppointments::chooseStartingPosition()
{
    widgets::SSDay& view = m_parts.day;
    widgets::TaskList& tasks = view.Tasks();
    const int count = tasks.Count();
    // The buttons to the neighbouring days stop at the ends of the calendar.
    const std::optional<QDate> day = datetext::parseDay(shownDay());
    view.setDayStepsEnabled(day && *day > datetext::firstDay(), day && *day < datetext::lastDay());
    if (count <= 0) {
        // Nothing to show: the working day, not the small hours, where typing adds to it.
        view.setTimeIndex(kWorkingDaySlot);
        view.setCursorSlot(kWorkingDaySlot);
        return;
    }
    // Only a strictly earlier slot replaces the one found, so the lowest index wins a tie.
    int smallest = 9999;
    int earliest = 0;
    for (int i = 0; i < count; ++i) {
        const int slot = view.IndexFromTime(tasks.item(i).BeginTime());
        if (slot < smallest) {
            smallest = slot;
            earliest = i;
        }
    }
    view.setTimeIndex(view.IndexFromTime(tasks.item(earliest).BeginTime()));
    view.setCurrentTask(earliest);
}

void DayAppointments::TaskEditBegin(int /*first*/, int isExisting)
{
    m_parts.newTask = isExisting == 0 ? 1 : 0;
}

void DayAppointments::TaskEditEnd(int taskIndex, int /*second*/, int cancel, int changed)
{
    if (changed != 0 && m_parts.day.Tasks().isIndex(taskIndex)) {
        try {
            if (m_parts.newTask == 1) {
                addRow(taskIndex);
            } else {
                // The row is found among the shown day's rows; they are read afresh only when
                // the data source shows something else (after a deletion, say).
                store::DataSource& data = m_parts.data2;
                const QString query = dayQuery(shownDay());
                if (data.RecordSource != query || !data.hasRecordset()) {
                    data.RecordSource = query;
                    data.Refresh();
                }
                store::Recordset& rows = data.recordset();
                const widgets::Task& task = m_parts.day.Tasks().item(taskIndex);
                const std::optional<QString> key = keyText(task.TagVariant());
                if (key && findTaskRow(rows, task, *key)) {
                    const qint64 row = rows.rowNumber();
                    const int answer = askThisOneOrAll(*key, false);
                    if (answer == kAnswerCancel) {
                        reloadLater(*key);
                        return;
                    }
                    if (answer == kAnswerAll) {
                        // The series changes as this occurrence was changed: its text, and its
                        // times by as much as this one's moved.
                        const QString oldText = fieldText(rows.field(u"Desc"_s));
                        const QTime oldBegin =
                            datetext::parseTime(fieldText(rows.field(u"BeginTime"_s)))
                                .value_or(QTime(0, 0));
                        const QTime oldEnd =
                            datetext::parseTime(fieldText(rows.field(u"EndTime"_s)))
                                .value_or(oldBegin);
                        const QTime newBegin =
                            datetext::parseTime(task.BeginTime()).value_or(oldBegin);
                        const QTime newEnd = datetext::parseTime(task.EndTime()).value_or(oldEnd);
                        const std::optional<QString> text =
                            task.Text() != oldText ? std::optional<QString>(task.Text())
                                                   : std::nullopt;
                        const qint64 beginShift = oldBegin.secsTo(newBegin);
                        const qint64 endShift = oldEnd.secsTo(newEnd);
                        const QString changedKey = *key;
                        QTimer::singleShot(
                            0, &m_parts.day, [this, changedKey, text, beginShift, endShift] {
                                m_series.changeAll(changedKey, text, beginShift, endShift);
                            });
                        return;
                    }
                    if (m_parts.aboutToWrite)
                        m_parts.aboutToWrite(*key, row);
                    rows.Edit();
                    writeTaskFields(taskIndex);
                    m_parts.day.Tasks().item(taskIndex).setRowNumber(row);
                    if (m_parts.appointmentWritten)
                        m_parts.appointmentWritten(shownDay(), *key, row, false);
                } else {
                    // The task's row is gone (or it never had one): the change is kept as an
                    // appointment of its own rather than lost or written over another row.
                    addRow(taskIndex);
                }
            }
        } catch (const store::StoreError& error) {
            try {
                store::Recordset& rows = m_parts.data2.recordset();
                if (rows.editMode())
                    rows.CancelUpdate();
            } catch (const store::StoreError&) {
                // No recordset to leave: nothing is open.
            }
            report(QCoreApplication::translate(
                       "DayAppointments",
                       "The appointment could not be stored. It is shown in the day view but is "
                       "not in the database."),
                   error);
        }
    }
    if (cancel != -1)
        m_parts.day.Refresh();
}

void DayAppointments::tellChanged()
{
    if (m_parts.appointmentsChanged)
        m_parts.appointmentsChanged(shownDay());
}

void DayAppointments::TaskDeleting(int /*first*/, int /*second*/)
{
    widgets::TaskList& tasks = m_parts.day.Tasks();
    const int current = m_parts.day.CurrentTask();
    if (!tasks.isIndex(current))
        return;
    // A task that was never stored has no row to delete.
    const widgets::Task& task = tasks.item(current);
    const std::optional<QString> key = keyText(task.TagVariant());
    if (!key)
        return;
    try {
        store::DataSource& data = m_parts.data2;
        data.RecordSource = keyQuery(*key);
        data.Refresh();
        store::Recordset& rows = data.recordset();
        if (findTaskRow(rows, task, *key)) {
            const qint64 row = rows.rowNumber();
            const int answer = askThisOneOrAll(*key, true);
            if (answer == kAnswerCancel) {
                reloadLater(*key);
                return;
            }
            if (answer == kAnswerAll) {
                const QString deletedKey = *key;
                QTimer::singleShot(0, &m_parts.day,
                                   [this, deletedKey] { m_series.deleteAll(deletedKey); });
                return;
            }
            if (m_parts.aboutToWrite)
                m_parts.aboutToWrite(*key, row);
            rows.Delete();
            tellChanged();
            if (m_parts.appointmentWritten)
                m_parts.appointmentWritten(shownDay(), *key, row, true);
        }
    } catch (const store::StoreError& error) {
        report(QCoreApplication::translate(
                   "DayAppointments",
                   "The appointment could not be deleted. It will show again when the day is "
                   "opened next time."),
               error);
    }
}

void DayAppointments::addRow(int t)
{
    const QString key = freshKey();
    // A failure may have left the rows closed; a new row goes in through whatever they show.
    if (!m_parts.data2.hasRecordset())
        m_parts.data2.Refresh();
    store::Recordset& rows = m_parts.data2.recordset();
    rows.AddNew();
    rows.setField(u"[TagVariant]"_s, key);
    rows.setField(u"Date"_s, shownDay());
    writeTaskFields(t);
    // The task takes its key once its row exists, so that a failed store leaves no key pointing
    // at nothing.
    const qint64 row = rows.rowNumber();
    m_parts.day.Tasks().item(t).setTagVariant(key);
    m_parts.day.Tasks().item(t).setRowNumber(row);
    tellChanged();
    if (m_parts.appointmentWritten)
        m_parts.appointmentWritten(shownDay(), key, row, false);
    if (m_appointmentAdded)
        m_appointmentAdded(key, t);
}

void DayAppointments::writeTaskFields(int t)
{
    const widgets::Task& task = m_parts.day.Tasks().item(t);
    store::Recordset& rows = m_parts.data2.recordset();
    rows.setField(u"BeginTime"_s, timeValue(task.BeginTime()));
    rows.setField(u"EndTime"_s, timeValue(task.EndTime()));
    rows.setField(u"Desc"_s, task.Text());
    rows.Update();
}

QString DayAppointments::freshKey()
{
    // A key names one row of the whole file, so it is looked up over the whole table, not just
    // the day: one look-up per second tried.
    store::DataSource& data = m_parts.data2;
    QDateTime when = platform().now();
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    QString key = datetext::dateTimeText(when);
    while (data.hasRow(u"Appoint"_s, keyCriterion(key))) {
        when = when.addSecs(1);
        key = datetext::dateTimeText(when);
    }
    return key;
}

void DayAppointments::report(const QString& what, const store::StoreError& why)
{
    platform().MsgBox(QCoreApplication::translate("DayAppointments", "%1\n\n%2 (Error #: %3)")
                          .arg(what, why.text(), QString::number(why.number())),
                      kMbOkStop, QCoreApplication::translate("DayAppointments", kMessageTitle));
}

} // namespace qm::dayview
