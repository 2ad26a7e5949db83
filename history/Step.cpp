#include "history/Step.h"

#include "store/Connection.h"
#include "store/StoreError.h"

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
    connection.write([&] { effect = apply(connection, direction); });
    return effect;
}

void Step::refuse(const QString& what, Direction direction)
{
    // Writing the step's values now would silently throw away what was written since.
    throw store::StoreError(
        store::kErrChangedSince,
        u"%1 has changed since, perhaps in another program. Nothing was %2, so that change is "
        u"kept."_s.arg(what, direction == Direction::Undo ? u"undone"_s : u"redone"_s));
}

} // namespace qm::history
