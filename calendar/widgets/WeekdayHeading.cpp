// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/widgets/WeekdayHeading.h"

#include <utility>

namespace qm::widgets
{

WeekdayHeading::WeekdayHeading(const QString& caption, std::function<void()> changed)
    : m_caption(caption), m_changed(std::move(changed))
{
}

// Calls the change callback only when the text really differs, so setting the same caption again
// calls nothing; an empty callback is skipped.
void WeekdayHeading::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (m_changed)
        m_changed();
}

} // namespace qm::widgets
