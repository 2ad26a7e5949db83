// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Step.h"
#include "history/StepEffect.h"

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

namespace qm::store
{
class Connection;
} // namespace qm::store

namespace qm::history
{

// The undo and redo steps of one window's session on one database file. They live in memory
// only: the file never holds them, and they end with the window.
//
// The window records a step after each write it stored. Recording clears the redo steps, and
// only the newest limit() steps are kept. Undo and redo write through the program's shared
// connection to the file (the one its data sources use) and say what they changed, so the window
// can refresh exactly those days and appointments.
//
// A failed undo or redo throws StoreError and leaves the step where it was, to be tried again
// (a file held by another program, say). A step refused because its rows were changed since
// (kErrChangedSince) can never be taken again: it is dropped, so the steps before it stay
// reachable.
class History : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 100;

    explicit History(QString path, QObject* parent = nullptr);
    ~History() override;

    const QString& path() const { return m_path; }
    // The program's connection to the file, opened when nothing holds it open.
    std::shared_ptr<store::Connection> connection() const;

    // Keeps a step the window has just stored. A step that changed nothing the user can see is
    // not kept (and leaves the redo steps as they are).
    void record(std::unique_ptr<Step> step);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    // The Edit menu's texts: "Undo Mark As Vacation on 3 days", "Redo New Appointment"; "Undo"
    // and "Redo" alone when there is nothing to take.
    QString undoText() const;
    QString redoText() const;
    // The name of the step undo() or redo() would take ("Mark As Vacation on 3 days"); empty
    // when there is none. For menus that compose their own texts.
    QString undoName() const;
    QString redoName() const;

    // Undoes the newest step, or redoes the newest undone one; an empty effect when there is
    // none. Throws StoreError.
    StepEffect undo();
    StepEffect redo();

    void clear();
    int limit() const { return m_limit; }
    // At least one step is kept; older steps beyond the limit are dropped at once.
    void setLimit(int limit);

Q_SIGNALS:
    // The steps or their texts changed.
    void changed();

private:
    using Steps = std::deque<std::unique_ptr<Step>>;

    StepEffect take(Steps& from, Steps& to, Step::Direction direction);
    // Drops the steps beyond the limit; true when there were any.
    bool trim();

    QString m_path;
    Steps m_undo;
    Steps m_redo;
    int m_limit = kDefaultLimit;
};

} // namespace qm::history
