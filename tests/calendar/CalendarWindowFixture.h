// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calendar/frmCalendar.h"
#include "tests/calendar/CalendarFile.h"
#include "tests/support/ScriptedPlatform.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QDate>
#include <gtest/gtest.h>
#include <optional>

namespace qm::test
{

// The calendar window over a real database file in a fresh folder, with the scripted platform
// (today is 2026-12-13). The database window is a plain stand-in that records being shown.
class CalendarWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads and shows the window on the fixture's file and waits until it is active (which paints
    // the categories); nullptr when its load gave up.
    calendar::frmCalendar* open();
    // Unloads the window as its close box does and lets it go.
    void close(calendar::frmCalendar* window);

    // A left click on a day of the month view shown now; with Ctrl the day joins the selection.
    void clickMonthDay(calendar::frmCalendar* window, QDate day,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickYearDay(calendar::frmCalendar* window, QDate day,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickTab(calendar::frmCalendar* window, int index);
    void clickOption(calendar::frmCalendar* window, int index);
    // Focuses the notes editor as a click into it does, then types the text.
    void typeNote(calendar::frmCalendar* window, const QString& text);
    void pressEnter(calendar::frmCalendar* window,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Moves the focus from the editor to the month or year view, whichever shows.
    void leaveEditor(calendar::frmCalendar* window);

    // The colour a day is painted in by the month or the year view; nothing when unstyled.
    static std::optional<QColor> monthColour(calendar::frmCalendar* window, const QString& day);
    static std::optional<QColor> yearColour(calendar::frmCalendar* window, const QString& day);

    ScriptedPlatform platform;
    TempDir dir;
    QString path;
    bool programEnded = false;
    int mainWindowShows = 0;
};

} // namespace qm::test
