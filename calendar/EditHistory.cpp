// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/EditHistory.h"

#include "calendar/DayLines.h"
#include "calendar/DayMarks.h"
#include "calendar/DayNotes.h"
#include "calendar/ErrorReport.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/Category.h"
#include "common/DateText.h"
#include "dayview/DayAppointments.h"
#include "history/AppointmentStep.h"
#include "history/History.h"
#include "history/ImportStep.h"
#include "history/NoteStep.h"
#include "history/WriteJournal.h"
#include "store/StoreError.h"

#include <QAction>
#include <QMenu>
#include <QScopedValueRollback>
#include <utility>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

namespace
{

// A step's name in a menu item's text, where "&" marks the access key.
QString menuText(QString name)
{
    // For example, a step named "Cut & Paste" becomes "Cut && Paste", so the menu shows one
    // ampersand instead of underlining the next letter.
    return name.replace(u'&', u"&&"_s);
}

// False when the text does not parse as a day, so an editor without a day matches none.
bool sameDay(const QString& dayText, QDate day)
{
    const std::optional<QDate> parsed = datetext::parseDay(dayText);
    return parsed && *parsed == day;
}

} // namespace

// Undo and Redo are added to the Edit menu once; with no history open, updateActions leaves both
// disabled and without a step name.
EditHistory::EditHistory(frmCalendar& window) : QObject(&window), w(window)
{
    actUndo = new QAction(w.mnuEdit);
    actUndo->setObjectName(u"actUndo"_s);
    actUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    actRedo = new QAction(w.mnuEdit);
    actRedo->setObjectName(u"actRedo"_s);
    // Redo answers both Ctrl+Shift+Z and Ctrl+Y.
    actRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    w.mnuEdit->addAction(actUndo);
    w.mnuEdit->addAction(actRedo);
    connect(actUndo, &QAction::triggered, this, &EditHistory::undo);
    connect(actRedo, &QAction::triggered, this, &EditHistory::redo);
    updateActions();
}

EditHistory::~EditHistory() = default;

void EditHistory::open(const QString& path)
{
    // A new path replaces any earlier history, and the old one goes with its connection.
    m_history = std::make_unique<history::History>(path);
    connect(m_history.get(), &history::History::changed, this, &EditHistory::updateActions);
    updateActions();
}

void EditHistory::close()
{
    m_history.reset();
    // A row read ahead of a write that never came is dropped too, so it cannot pair with a write
    // to the next file.
    m_pendingAppointment.reset();
    updateActions();
}

void EditHistory::updateActions()
{
    const bool canUndo = m_history && m_history->canUndo();
    const bool canRedo = m_history && m_history->canRedo();
    actUndo->setEnabled(canUndo);
    // With a step to take, the text names it, so the menu tells what an undo or redo will take
    // back.
    actUndo->setText(canUndo ? tr("&Undo %1").arg(menuText(m_history->undoName())) : tr("&Undo"));
    actRedo->setEnabled(canRedo);
    actRedo->setText(canRedo ? tr("&Redo %1").arg(menuText(m_history->redoName())) : tr("&Redo"));
}

void EditHistory::noteStored(const QString& dayText, const std::optional<QVariant>& before,
                             const QString& after)
{
    // A day text that does not parse is not recorded, and neither is anything while no history is
    // open.
    const std::optional<QDate> day = datetext::parseDay(dayText);
    if (m_history && day)
        m_history->record(std::make_unique<history::NoteStep>(*day, before, after));
}

void EditHistory::stored(std::unique_ptr<history::Step> step)
{
    if (m_history)
        m_history->record(std::move(step));
}

void EditHistory::markedAs(int k, const QList<history::MarkAsStep::Mark>& marks)
{
    // k indexes kCategories; an index outside it or an empty list of marks records nothing.
    if (m_history && k >= 0 && k < int(kCategories.size()) && !marks.isEmpty())
        m_history->record(
            std::make_unique<history::MarkAsStep>(kCategories[std::size_t(k)], marks));
}

void EditHistory::appointmentAboutToChange(const QString& key, qint64 row)
{
    // Whatever the previous call read is dropped first, so a failed read here leaves nothing to
    // pair with the coming write.
    m_pendingAppointment.reset();
    if (!m_history)
        return;
    try {
        m_pendingAppointment = history::AppointmentRecord::read(*m_history->connection(), key, row);
    } catch (const store::StoreError&) {
        // The row cannot be read as it was: the change is stored all the same, only it cannot
        // be undone.
    }
}

void EditHistory::appointmentWritten(const QString& key, qint64 row, bool deleted)
{
    // Taken out on every path, so what was read ahead never pairs with a later write.
    std::optional<history::AppointmentRecord> before = std::exchange(m_pendingAppointment, {});
    if (!m_history)
        return;
    // What was read before belongs to this write only when it is the same appointment.
    if (before &&
        (before->key() != datetext::canonical(key).value_or(key) || before->rowid() != row))
        before.reset();
    try {
        // A deletion can be undone only with the row as it was; without it nothing is recorded.
        if (deleted) {
            if (before)
                m_history->record(history::AppointmentStep::deleted(std::move(*before)));
            return;
        }
        std::optional<history::AppointmentRecord> after =
            history::AppointmentRecord::read(*m_history->connection(), key, row);
        // A row that cannot be read after the write records nothing.
        if (!after)
            return;
        // With the row as it was, the step is a change; without it, an addition.
        m_history->record(
            before ? history::AppointmentStep::changed(std::move(*before), std::move(*after))
                   : history::AppointmentStep::added(std::move(*after)));
    } catch (const store::StoreError&) {
        // As above: stored, but not undoable.
    }
}

bool EditHistory::imported(history::WriteJournal& journal, const QString& name)
{
    // True when there is nothing to tell: no history open, or a journal that has not ended.
    if (!m_history || !journal.ended())
        return true;
    if (journal.tooLarge()) {
        // A journal too large to record clears the whole history, and false lets the caller tell
        // the user.
        m_history->clear();
        return false;
    }
    m_history->record(std::make_unique<history::ImportStep>(journal.take(), name));
    return true;
}

void EditHistory::undo()
{
    take(true);
}

void EditHistory::redo()
{
    take(false);
}

void EditHistory::take(bool undo)
{
    if (!m_history || m_busy)
        return;
    // m_busy keeps out a second undo or redo while one runs; the rollback clears it on every
    // return.
    const QScopedValueRollback busy(m_busy, true);
    // What the user is still typing is stored first, as a step of its own, so that an undo takes
    // back the latest change, not the one before it.
    w.SSDay1->commitOpenEdit();
    // When the typed note could not be stored, the user has already been told and nothing is
    // undone.
    if (!w.notes().storePendingNote())
        return;
    // Checked again: the commits above may have recorded steps of their own, so what there is to
    // undo or redo is read afresh.
    if (!m_history || !(undo ? m_history->canUndo() : m_history->canRedo()))
        return;
    // The name is read before the step is taken, for the error message.
    const QString name = undo ? m_history->undoName() : m_history->redoName();
    history::StepEffect effect;
    try {
        effect = undo ? m_history->undo() : m_history->redo();
    } catch (const store::StoreError& error) {
        QString what;
        // A step whose rows changed since it was recorded is gone from the menu; any other failure
        // leaves it there to be tried again.
        if (error.number() == store::kErrChangedSince)
            what = undo ? tr("\"%1\" can no longer be undone, so it was taken off the Edit menu.")
                        : tr("\"%1\" can no longer be redone, so it was taken off the Edit menu.");
        else
            what = undo ? tr("\"%1\" could not be undone. It stays in the Edit menu, to be tried "
                             "again.")
                        : tr("\"%1\" could not be redone. It stays in the Edit menu, to be tried "
                             "again.");
        reportStoreError(what.arg(name), error);
        return;
    }
    show(effect);
}

void EditHistory::show(const history::StepEffect& effect)
{
    // The data sources may hold the rows as they were; they read them again. Should that fail,
    // the next use reads them anyway.
    const bool daysChanged = !effect.notes.isEmpty() || !effect.categories.isEmpty();
    try {
        if (daysChanged && w.Data1.hasRecordset())
            w.Data1.Refresh();
    } catch (const store::StoreError&) {
    }

    QStringList markedDays;
    for (const history::StepEffect::Category& category : effect.categories) {
        const QString text = datetext::dayText(category.day);
        // Month and year views both take the category's style, and the day is kept for
        // categoriesStored.
        w.SSMonth1->Day(text).setStyleset(category.style);
        w.SSYear1->Day(text).setStyleset(category.style);
        markedDays << text;
    }
    // Each note's day is marked as holding a note or not by whether its text is empty.
    for (const history::StepEffect::Note& note : effect.notes)
        w.marks().noteStored(datetext::dayText(note.day), !note.text.isEmpty());

    // The notes box shows its day as the file now holds it: the note it compares with and the
    // category in "Mark As".
    bool editorDayChanged = false;
    // The editor's day is read again once, however many notes and categories touch it.
    for (const history::StepEffect::Note& note : effect.notes)
        editorDayChanged = editorDayChanged || sameDay(w.notes().editorDay(), note.day);
    for (const history::StepEffect::Category& category : effect.categories)
        editorDayChanged = editorDayChanged || sameDay(w.notes().editorDay(), category.day);
    if (editorDayChanged)
        w.notes().rereadDay();

    bool listed = false;
    for (const history::StepEffect::Appointment& appointment : effect.appointments) {
        w.marks().appointmentsChanged(datetext::dayText(appointment.day));
        // Only the first appointment on the day shown in the day tab reloads its list, with that
        // appointment as current, or none when it was deleted.
        if (!listed && w.isDayTab() && sameDay(w.SSMonth1->CurrentDate(), appointment.day)) {
            w.appointments().reloadShownDay(appointment.exists ? appointment.key : QString(),
                                            appointment.row);
            listed = true;
        }
    }
    try {
        // Data2 is refreshed only when the list was not reloaded above, as that reload has already
        // read the day again.
        if ((!effect.appointments.isEmpty() || effect.appointmentsReread) && !listed &&
            w.Data2.hasRecordset())
            w.Data2.Refresh();
    } catch (const store::StoreError&) {
    }
    // After a reread, the day marks, the lines and the listeners are all refreshed and the single
    // signals below are skipped.
    if (effect.appointmentsReread) {
        // Too many to name: the appointments are read again, with what each day holds and the
        // search index, as after another program's change.
        if (w.isDayTab())
            w.appointments().reloadShownDay(QString());
        w.marks().reload();
        w.lines().reload();
        // categoriesStored is still sent for marked days before changedElsewhere.
        if (!markedDays.isEmpty())
            Q_EMIT w.categoriesStored(markedDays);
        Q_EMIT w.changedElsewhere();
        return;
    }

    // Otherwise listeners hear of each note, then the marked days, then each appointment as stored
    // or deleted.
    for (const history::StepEffect::Note& note : effect.notes)
        Q_EMIT w.noteStored(datetext::dayText(note.day), note.text);
    if (!markedDays.isEmpty())
        Q_EMIT w.categoriesStored(markedDays);
    for (const history::StepEffect::Appointment& appointment : effect.appointments) {
        const QString day = datetext::dayText(appointment.day);
        if (appointment.exists)
            Q_EMIT w.appointmentStored(day, appointment.key);
        else
            Q_EMIT w.appointmentDeleted(day, appointment.key);
    }
}

} // namespace qm::calendar
