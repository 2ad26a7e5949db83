// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/Step.h"

#include "store/Connection.h"
#include "store/StoreError.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::history
{

Step::~Step() = default;

StepEffect Step::undo(store::Connection& connection)
{
    return run(connection, Direction::Undo);
}

StepEffect Step::redo(store::Connection& connection)
{
    return run(connection, Direction::Redo);
}

StepEffect Step::run(store::Connection& connection, Direction direction)
{
    StepEffect effect;
    // apply() runs inside the write transaction. A refusal or store failure thrown there leaves
    // the lambda, so none of the step's writes is committed.
    connection.write([&] { effect = apply(connection, direction); });
    // This is reached only when write() returns, after the commit. A step that turns its kept side
    // here never does so for a write that failed.
    taken(direction);
    return effect;
}

// The code kErrChangedSince sets a refusal apart from the store's own failures. The text names the
// rows and says whether the undo or the redo was held back.
void Step::refuse(const QString& what, Direction direction)
{
    // Writing the step's values now would silently throw away what was written since.
    throw store::StoreError(
        store::kErrChangedSince,
        direction == Direction::Undo
            ? QCoreApplication::translate(
                  "History",
                  "%1 has changed since, perhaps in another program. Nothing was undone, so "
                  "that change is kept.")
                  .arg(what)
            : QCoreApplication::translate(
                  "History",
                  "%1 has changed since, perhaps in another program. Nothing was redone, so "
                  "that change is kept.")
                  .arg(what));
}

} // namespace qm::history
