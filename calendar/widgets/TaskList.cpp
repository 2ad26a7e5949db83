// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/TaskList.h"

#include <utility>

namespace qm::widgets
{

TaskList::TaskList(std::function<void(Change, int)> changed) : m_changed(std::move(changed)) {}

void TaskList::RemoveAll()
{
    // Notifies even when the list was already empty, with index -1.
    m_tasks.clear();
    if (m_changed)
        m_changed(Change::RemovedAll, -1);
}

void TaskList::Add(const QString& begin, const QString& end, const QString& text)
{
    m_tasks.push_back(std::make_unique<Task>(begin, end, text));
    // The new task's index, Count() - 1, is sent after it is stored.
    if (m_changed)
        m_changed(Change::Added, Count() - 1);
}

Task& TaskList::item(int i)
{
    if (!isIndex(i)) {
        // Resetting the spare task drops edits made through an earlier out-of-range reference; the
        // const overload can do this because the spare is mutable.
        m_none = Task();
        return m_none;
    }
    return *m_tasks[std::size_t(i)];
}

const Task& TaskList::item(int i) const
{
    if (!isIndex(i)) {
        m_none = Task();
        return m_none;
    }
    return *m_tasks[std::size_t(i)];
}

void TaskList::removeAt(int i)
{
    if (!isIndex(i))
        return;
    // Later tasks shift down one index, but references to them stay valid because each task lives
    // in its own unique_ptr.
    m_tasks.erase(m_tasks.begin() + i);
    if (m_changed)
        m_changed(Change::Removed, i);
}

} // namespace qm::widgets
