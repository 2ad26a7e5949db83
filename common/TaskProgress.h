// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace qm
{

// Thrown inside a task that was asked to stop, so that it leaves through the same ways as a
// failure: a transaction it was writing is rolled back.
struct TaskCancelled {
};

// How far a long task on a thread of its own has come, and the wish to stop it: shared by the
// task, which reports and looks, and the window that shows a progress bar with Cancel.
class TaskProgress
{
public:
    static constexpr int kWhole = 1000;

    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }
    // Throws TaskCancelled once cancel() was called.
    void check() const
    {
        if (cancelled())
            throw TaskCancelled();
    }

    // The part done, from 0 to kWhole.
    void report(int done) { m_done.store(done < 0 ? 0 : done > kWhole ? kWhole : done); }
    // The part done of a stretch that runs from first to last (parts of kWhole) while item goes
    // from 0 to count.
    void report(int first, int last, long long item, long long count)
    {
        report(first + (count > 0 ? int((last - first) * item / count) : 0));
    }
    int done() const { return m_done.load(); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_done{0};
};

} // namespace qm
