// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/StepEffect.h"

#include <QString>

namespace qm::store
{
class Connection;
} // namespace qm::store

namespace qm::history
{

// One change the user stored, able to take itself back out of the file and to put itself in
// again. Each undo and redo is one transaction that takes the write lock first: it first checks
// that the rows still hold what the step left there (compared by value, whoever wrote them) and
// then writes, so either all of it is stored or none of it.
//
// Failures throw StoreError: kErrChangedSince when a row was changed since, naming the day;
// otherwise the store's own failures (a file held by another program, read-only, gone) with the
// texts of any write.
class Step
{
public:
    enum class Direction { Undo, Redo };

    virtual ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    // The step as the Edit menu names it: "Note on Thursday, December 10, 2026".
    virtual QString name() const = 0;
    // The write left everything as the user saw it before (the same note stored again, a day
    // marked with the category it had): there is nothing to undo.
    virtual bool changesNothing() const = 0;

    StepEffect undo(store::Connection& connection);
    StepEffect redo(store::Connection& connection);

protected:
    Step() = default;

    // Checks and writes, inside the transaction of undo() or redo().
    virtual StepEffect apply(store::Connection& connection, Direction direction) = 0;
    // The transaction of apply() was committed: a step that keeps only one side of its rows
    // turns to the other here, never before the file holds it.
    virtual void taken(Direction /*direction*/) {}

    // Ends a step whose rows were changed since; what names them ("The note of Thursday,
    // December 10, 2026").
    [[noreturn]] static void refuse(const QString& what, Direction direction);

private:
    StepEffect run(store::Connection& connection, Direction direction);
};

} // namespace qm::history
