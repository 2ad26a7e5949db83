// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/widgets/Task.h"

#include <functional>
#include <memory>
#include <vector>

namespace qm::widgets
{

// The tasks of the day view, indexed from 0 in the order they were added. A reference from
// item() stays valid until that task leaves the list.
class TaskList
{
public:
    enum class Change { Added, Removed, RemovedAll };

    explicit TaskList(std::function<void(Change, int index)> changed = {});

    void RemoveAll();
    // Appends: the n-th task added after RemoveAll has index n - 1.
    void Add(const QString& begin, const QString& end, const QString& text);
    int Count() const { return int(m_tasks.size()); }
    // Task i from 0. An index outside 0..Count()-1 gives a blank stand-in task (reset on every
    // such call) rather than touching memory the list does not own.
    Task& item(int i);
    const Task& item(int i) const;

    bool isIndex(int i) const { return i >= 0 && i < Count(); }
    void removeAt(int i);

private:
    std::vector<std::unique_ptr<Task>> m_tasks;
    mutable Task m_none;
    std::function<void(Change, int)> m_changed;
};

} // namespace qm::widgets
