// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <Qt>
#include <optional>

namespace qm::widgets
{

// The day a navigation key moves to from the current day: the arrows by a day or a week, Page
// Up/Down by a month (with Ctrl by a year), Home and End to the month's first and last day.
// Nothing for any other key. The caller checks the views' range.
std::optional<QDate> navigationTarget(QDate current, int key, bool ctrl);

// Whether the key takes a month or year view to today: T, without Ctrl, Alt or Meta.
bool isTodayKey(int key, Qt::KeyboardModifiers modifiers);

// Whether the key is one of the four arrows.
bool isArrowKey(int key);

} // namespace qm::widgets
