// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/AppointmentRecord.h"
#include "history/MarkAsStep.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QAction;

namespace qm::history
{
class History;
class WriteJournal;
struct StepEffect;
} // namespace qm::history

namespace qm::calendar
{

class frmCalendar;

// Undo and redo in the calendar window: the Edit menu's actUndo ("&Undo <step>", Ctrl+Z) and
// actRedo ("&Redo <step>", Ctrl+Shift+Z and Ctrl+Y) over the steps of this window's session.
//
// The window tells it each change once the file holds it, with what the rows held just before
// (a note, a "Mark As" click, an appointment added, changed or deleted); each becomes one step.
// The history lives from the window's load to its unload, in memory only.
//
// Undo and redo first store what the user is still typing (a note, an appointment), which
// becomes a step of its own, so that they take back the latest change. They write through the
// connection the window's data sources share, so the next activation sees no other program's
// change and paints nothing again. Afterwards the window shows the file as it now is: the
// categories of the days in both views, the notes box when it shows one of the days, the day
// view when it lists one of them, the days' marks, and the window's signals tell the rest.
//
// While a text field has the focus (the notes box, an appointment being typed), Ctrl+Z and
// Ctrl+Shift+Z belong to its own typing; the menu items still undo the stored changes.
//
// An import of the File menu is one step, "Import": its undo takes out everything it wrote, and
// the window then reads the appointments, marks, lines and search index again, as after another
// program's change.
class EditHistory : public QObject
{
    Q_OBJECT
public:
    explicit EditHistory(frmCalendar& window);
    ~EditHistory() override;

    // A fresh history for the file the window opened; dropped again when the window unloads.
    void open(const QString& path);
    void close();
    history::History* history() const { return m_history.get(); }

    // A day's note was stored. before: its Notes field just before (Null for none), or nothing
    // when the day had no row.
    void noteStored(const QString& dayText, const std::optional<QVariant>& before,
                    const QString& after);
    // A "Mark As" click with option k stored these days.
    void markedAs(int k, const QList<history::MarkAsStep::Mark>& marks);
    // An appointment's row (by its key and row number) is about to be changed or deleted: it is
    // read as it still is.
    void appointmentAboutToChange(const QString& key, qint64 row);
    // An appointment was added, changed or deleted (see frmCalendar's signals).
    void appointmentWritten(const QString& key, qint64 row, bool deleted);
    // An import of the File menu was stored, its writes followed by journal: it becomes the step
    // "Import". An import too large to undo (WriteJournal::kMaxRows) clears the steps instead,
    // since the steps before it would no longer be what the next undo takes back; false then.
    // name: the step's name for another task written as one (a change to a repeating
    // appointment); "Import" when empty.
    bool imported(history::WriteJournal& journal, const QString& name = {});
    // Another change the window stored, as a step of its own (a reminder chosen).
    void stored(std::unique_ptr<history::Step> step);

    void undo();
    void redo();

    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;

private:
    void take(bool undo);
    void show(const history::StepEffect& effect);
    void updateActions();

    frmCalendar& w;
    std::unique_ptr<history::History> m_history;
    // The appointment about to be changed or deleted, as the file held it.
    std::optional<history::AppointmentRecord> m_pendingAppointment;
    bool m_busy = false;
};

} // namespace qm::calendar
