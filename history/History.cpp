// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/History.h"

#include "store/Connection.h"
#include "store/StoreError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::history
{

History::History(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

History::~History() = default;

std::shared_ptr<store::Connection> History::connection() const
{
    // A connection is asked for afresh, with the file's path, on each undo or redo.
    return store::Connection::openShared(m_path, {});
}

void History::record(std::unique_ptr<Step> step)
{
    // A missing step or one that changes nothing is dropped, and the redo steps stay.
    if (!step || step->changesNothing())
        return;
    m_undo.push_back(std::move(step));
    // A new write makes the undone steps unreachable.
    m_redo.clear();
    trim();
    Q_EMIT changed();
}

QString History::undoText() const
{
    return m_undo.empty() ? tr("Undo") : tr("Undo %1").arg(m_undo.back()->name());
}

QString History::redoText() const
{
    return m_redo.empty() ? tr("Redo") : tr("Redo %1").arg(m_redo.back()->name());
}

QString History::undoName() const
{
    return m_undo.empty() ? QString() : m_undo.back()->name();
}

QString History::redoName() const
{
    return m_redo.empty() ? QString() : m_redo.back()->name();
}

StepEffect History::undo()
{
    return take(m_undo, m_redo, Step::Direction::Undo);
}

StepEffect History::redo()
{
    return take(m_redo, m_undo, Step::Direction::Redo);
}

// The step moves from one list to the other only after it succeeded; when the list is empty,
// nothing is written and no signal is sent.
StepEffect History::take(Steps& from, Steps& to, Step::Direction direction)
{
    if (from.empty())
        return {};
    Step& step = *from.back();
    StepEffect effect;
    try {
        const std::shared_ptr<store::Connection> file = connection();
        effect = direction == Step::Direction::Undo ? step.undo(*file) : step.redo(*file);
    } catch (const store::StoreError& error) {
        // Only a step refused as changed since is dropped before the error is passed on; any other
        // error leaves the step in place to be tried again.
        if (error.number() == store::kErrChangedSince) {
            from.pop_back();
            Q_EMIT changed();
        }
        throw;
    }
    to.push_back(std::move(from.back()));
    from.pop_back();
    // The list that received the step may now hold one step beyond the limit.
    trim();
    Q_EMIT changed();
    return effect;
}

void History::clear()
{
    if (m_undo.empty() && m_redo.empty())
        return;
    m_undo.clear();
    m_redo.clear();
    Q_EMIT changed();
}

void History::setLimit(int limit)
{
    // Any limit below one becomes one, so setLimit(0) keeps the newest step.
    m_limit = std::max(1, limit);
    if (trim())
        Q_EMIT changed();
}

bool History::trim()
{
    bool dropped = false;
    // With a limit of 100 and 101 undo steps, the single step at the front is dropped.
    for (Steps* steps : {&m_undo, &m_redo}) {
        // The oldest steps go first: they lie at the front.
        while (int(steps->size()) > m_limit) {
            steps->pop_front();
            dropped = true;
        }
    }
    return dropped;
}

} // namespace qm::history
