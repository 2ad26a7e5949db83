// SPDX-License-Identifier: GPL-3.0-or-later
// Search in the calendar window, as a user searches: Ctrl+F, words typed into the field, the
// results beside the content area, a result chosen with Enter; and the index that follows every
// write, the window's own and another program's.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/Wait.h"

#include "calendar/CalendarSearch.h"
#include "calendar/ContentArea.h"
#include "calendar/NotesEditor.h"
#include "calendar/SearchPanel.h"
#include "calendar/SearchResultDelegate.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "exchange/CalendarImport.h"
#include "search/DiaryIndex.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using qm::calendar::CalendarSearch;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

class SearchInWindowTest : public CalendarWindowFixture
{
protected:
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        addMasterRows(path,
                      {{u"2026-12-10"_s, u"Dentist on Tuesday, then coffee at Caf\u00E9 Zo\u00EB"_s,
                        QVariant()},
                       {u"1996-03-05"_s, u"Team meeting about the budget"_s, u"Event"_s}});
        addAppointments(path, {u"1996-03-05 10:00 11:00 Dentist 1996-03-01 08:00:00"_s,
                               u"1996-03-05 09:00 09:30 Call 1996-03-01 08:00:01"_s,
                               u"2026-12-13 09:00 09:30 Budget 2026-11-01 08:00:00"_s});
    }

    frmCalendar* openWithSearch()
    {
        frmCalendar* w = open();
        if (!w)
            return nullptr;
        search = w->search();
        EXPECT_NE(search, nullptr);
        field = w->findChild<QLineEdit*>(u"txtSearch"_s);
        list = w->findChild<QListWidget*>(u"lstSearchResults"_s);
        status = w->findChild<QLabel*>(u"lblSearchStatus"_s);
        EXPECT_TRUE(field && list && status);
        return w;
    }

    // Ctrl+F from wherever the focus is, then the text and Enter, as typed; the index is waited
    // for when it is being built. The results as their headings, newest first.
    QStringList find(frmCalendar* w, const QString& typed)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Backspace); // the text was selected
        // Key by key; a letter beyond ASCII as its text, as a keyboard layout gives it.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, field,
                                c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode()))
                                                   : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        waitUntil([&] { return !search->index().isBuilding(); });
        QTest::keyClick(field, Qt::Key_Return);
        QStringList headings;
        for (int i = 0; i < list->count(); ++i)
            headings
                << list->item(i)->data(calendar::SearchResultDelegate::kHeadingRole).toString();
        return headings;
    }

    CalendarSearch* search = nullptr;
    QLineEdit* field = nullptr;
    QListWidget* list = nullptr;
    QLabel* status = nullptr;
};

const QString kDecemberNote = u"Thursday, December 10, 2026 \u00B7 Note"_s;
const QString kMarchNote = u"Tuesday, March 5, 1996 \u00B7 Note"_s;
const QString kMarchDentist = u"Tuesday, March 5, 1996 \u00B7 10:00"_s;
const QString kBudget = u"Sunday, December 13, 2026 \u00B7 09:00"_s;
const QString kNoWords = u"No results: type a word with letters or digits."_s;

TEST_F(SearchInWindowTest, WhatIsTypedIsFoundAsWordsAndPhrasesNeverAsTheEnginesSyntax)
{
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* why;
        QString typed;
        QStringList found;
        QString status;
    } cases[] = {
        {"a word", u"dentist"_s, {kDecemberNote, kMarchDentist}, u"2 results."_s},
        {"letter case does not matter", u"DeNtIsT"_s, {kDecemberNote, kMarchDentist}, {}},
        {"two words, both in one text", u"tuesday dentist"_s, {kDecemberNote}, u"1 result."_s},
        {"a word's beginning", u"budg"_s, {kBudget, kMarchNote}, {}},
        {"a phrase", u"\"team meeting\""_s, {kMarchNote}, {}},
        {"a phrase's words in another order", u"\"meeting team\""_s, {}, u"No results."_s},
        {"without the accents", u"cafe zoe"_s, {kDecemberNote}, {}},
        {"with the accents", u"caf\u00E9"_s, {kDecemberNote}, {}},
        {"a word nowhere", u"giraffe"_s, {}, u"No results."_s},
        {"nothing", u""_s, {}, u""_s},
        {"blanks", u"   "_s, {}, u""_s},
        {"only punctuation", u"?!."_s, {}, kNoWords},
        {"a star", u"*"_s, {}, kNoWords},
        {"a minus", u"-"_s, {}, kNoWords},
        {"a colon", u":"_s, {}, kNoWords},
        {"a quote alone", u"\""_s, {}, kNoWords},
        {"a phrase never closed", u"\"team meet"_s, {kMarchNote}, {}},
        {"NEAR as a word", u"NEAR"_s, {}, u"No results."_s},
        {"NEAR as the engine writes it", u"NEAR(team budget)"_s, {}, u"No results."_s},
        {"a column filter", u"desc:dentist"_s, {}, u"No results."_s},
        {"a minus before a word", u"-dentist"_s, {kDecemberNote, kMarchDentist}, {}},
        {"a star after a word", u"dentist*"_s, {kDecemberNote, kMarchDentist}, {}},
        {"OR between words", u"dentist OR budget"_s, {}, u"No results."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(find(w, c.typed), c.found);
        if (!c.status.isNull()) {
            EXPECT_EQ(status->text(), c.status);
        }
        EXPECT_FALSE(status->text().startsWith(u"The search is not available"_s));
    }
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(SearchInWindowTest, ResultsLieBesideTheContentAreaAndEscClosesThem)
{
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    auto* findAction = w->findChild<QAction*>(u"actFind"_s);
    ASSERT_NE(findAction, nullptr);
    EXPECT_EQ(findAction->text(), u"&Find\u2026"_s);
    EXPECT_EQ(findAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(w->mnuEdit->actions().contains(findAction));
    EXPECT_TRUE(field->isVisible()) << "the field is always there";
    EXPECT_EQ(search->index().state(), search::DiaryIndex::State::Idle)
        << "no index before the first search";

    const QRect content = w->contentArea()->geometry();
    const QRect exitButton = w->btnExit->geometry();
    const int width = w->width();
    EXPECT_EQ(find(w, u"budget"_s).size(), 2);
    EXPECT_TRUE(search->panel()->isVisible());
    EXPECT_TRUE(list->hasFocus()) << "Enter moved to the newest result";
    // The window grows by the panel as far as its screen has room (the test's screen is
    // narrower than the window and the panel together: the views make up the rest).
    const int widest =
        w->screen()->availableGeometry().width() - (w->frameGeometry().width() - w->width());
    const int grown = qMin(width + CalendarSearch::kPanelWidth, widest);
    waitUntil([&] { return w->width() == grown; });
    EXPECT_EQ(w->width(), grown);
    if (grown == width + CalendarSearch::kPanelWidth) {
        EXPECT_EQ(w->contentArea()->geometry(), content) << "the window grew by the panel";
        EXPECT_EQ(w->btnExit->geometry(), exitButton);
    }
    EXPECT_GE(search->panel()->geometry().left(), w->contentArea()->geometry().right());

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(search->panel()->isVisible());
    EXPECT_TRUE(w->SSMonth1->hasFocus());
    waitUntil([&] { return w->width() == width; });
    EXPECT_EQ(w->width(), width);
    EXPECT_EQ(w->contentArea()->geometry(), content);
    // The field keeps what was typed; Ctrl+F opens the same results again.
    EXPECT_EQ(field->text(), u"budget"_s);
    QTest::keyClick(w->SSMonth1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->panel()->isVisible());
    EXPECT_EQ(field->selectedText(), u"budget"_s);
    EXPECT_EQ(list->count(), 2);
}

TEST_F(SearchInWindowTest, TypingIntoTheClickedFieldOpensTheResultsWithEveryLetterTyped)
{
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    for (const QChar c : u"budget"_s)
        QTest::keyClick(field, c.toLatin1());
    EXPECT_TRUE(search->panel()->isVisible());
    EXPECT_EQ(field->text(), u"budget"_s) << "no letter was taken as a selection and typed over";
    waitUntil([&] { return !search->index().isBuilding(); });
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(list->count(), 2);
}

TEST_F(SearchInWindowTest, AChosenResultGoesToItsDayAndAnAppointmentIsCurrentOnTheDayTab)
{
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    // Text typed into today's note and not stored yet.
    typeNote(w, u"Typed, not stored"_s);

    ASSERT_EQ(find(w, u"team"_s), QStringList{kMarchNote});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(w->isMonthTab());
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"1996-03-05"_s);
    EXPECT_EQ(w->Text1->toPlainText(), u"Team meeting about the budget"_s);
    EXPECT_TRUE(w->SSMonth1->hasFocus());
    ASSERT_EQ(masterRowsOf(path, u"2026-12-13"_s).size(), 1);
    EXPECT_EQ(masterRowsOf(path, u"2026-12-13"_s)[0].notes, u"Typed, not stored"_s);

    // The appointment at 10:00, not the earliest of its day (09:00), is made current.
    ASSERT_EQ(find(w, u"dentist"_s), (QStringList{kDecemberNote, kMarchDentist}));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(w->isDayTab());
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"1996-03-05"_s);
    ASSERT_EQ(w->SSDay1->Tasks().Count(), 2);
    const int current = w->SSDay1->CurrentTask();
    ASSERT_GE(current, 0);
    EXPECT_EQ(w->SSDay1->Tasks().item(current).Text(), u"Dentist"_s);
    EXPECT_TRUE(w->SSDay1->hasFocus());

    // From the Day tab, a note's day is shown in the day view; a double-click chooses too.
    ASSERT_EQ(find(w, u"coffee"_s), QStringList{kDecemberNote});
    const QRect first = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_TRUE(w->isDayTab());
    EXPECT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-10"_s);
    EXPECT_EQ(w->Text1->toPlainText(), u"Dentist on Tuesday, then coffee at Caf\u00E9 Zo\u00EB"_s);
    EXPECT_TRUE(platform.messages().isEmpty());
}

TEST_F(SearchInWindowTest, TheIndexFollowsEveryWriteOfTheWindowAndOfOtherPrograms)
{
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(find(w, u"plumber"_s), QStringList());
    QTest::keyClick(list, Qt::Key_Escape);

    // A note stored.
    clickMonthDay(w, QDate(2026, 12, 16));
    typeNote(w, u"Plumber at noon"_s);
    pressEnter(w);
    EXPECT_EQ(find(w, u"plumber"_s), QStringList{u"Wednesday, December 16, 2026 \u00B7 Note"_s});
    QTest::keyClick(list, Qt::Key_Escape);

    // An appointment added, changed and deleted in the day view.
    clickTab(w, TabStrip::Day);
    ASSERT_EQ(w->SSMonth1->CurrentDate(), u"2026-12-16"_s);
    QTest::keyClicks(w->SSDay1, u"Gym"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    const QString gym = u"Wednesday, December 16, 2026 \u00B7 08:00"_s;
    EXPECT_EQ(find(w, u"gym"_s), QStringList{gym});
    QTest::keyClick(list, Qt::Key_Return); // back to the appointment, current in the day view
    ASSERT_TRUE(w->SSDay1->hasFocus());
    QTest::keyClick(w->SSDay1, Qt::Key_F2);
    w->SSDay1->editor()->selectAll();
    QTest::keyClicks(w->SSDay1->editor(), u"Swimming"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    EXPECT_EQ(find(w, u"gym"_s), QStringList());
    EXPECT_EQ(find(w, u"swim"_s), QStringList{gym});
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(w->SSDay1, Qt::Key_Delete);
    EXPECT_EQ(find(w, u"swim"_s), QStringList());
    QTest::keyClick(list, Qt::Key_Escape);

    // Another program's writes, found when the window is activated again.
    addMasterRows(path, {{u"2026-12-24"_s, u"Written elsewhere"_s, QVariant()}});
    addAppointments(path, {u"2027-01-02 10:00 11:00 Elsewhere 2026-11-02 08:00:00"_s});
    w->Form_Activate();
    EXPECT_EQ(find(w, u"elsewhere"_s), (QStringList{u"Saturday, January 2, 2027 \u00B7 10:00"_s,
                                                    u"Thursday, December 24, 2026 \u00B7 Note"_s}));
    EXPECT_TRUE(platform.messages().isEmpty());
}

// An event imported from another program is found by where it takes place and by its
// description, after the import and after the user changed its appointment in the day view.
TEST_F(SearchInWindowTest, AnImportedEventIsFoundByItsLocationAndDescription)
{
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(find(w, u"building"_s), QStringList());
    QTest::keyClick(list, Qt::Key_Escape);

    exchange::ImportOptions options;
    options.localZone = QTimeZone("Europe/Berlin");
    const exchange::ImportSummary summary = exchange::importCalendar(
        path, QStringLiteral(QM_EXCHANGE_SAMPLES "/groupware-invitation.ics"), options);
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();
    // As the File menu does once its import is done.
    w->Form_Activate();
    const QString review = u"Tuesday, March 12, 2024 \u00B7 14:00"_s;
    EXPECT_EQ(find(w, u"building"_s), QStringList{review});
    EXPECT_EQ(find(w, u"drafts"_s), QStringList{review});

    // The result opens the appointment; its text changed there, its event still finds it.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(w->isDayTab());
    const int current = w->SSDay1->CurrentTask();
    ASSERT_GE(current, 0);
    EXPECT_EQ(w->SSDay1->Tasks().item(current).Text(), u"Design review"_s);
    QTest::keyClick(w->SSDay1, Qt::Key_F2);
    w->SSDay1->editor()->selectAll();
    QTest::keyClicks(w->SSDay1->editor(), u"Floor plans"_s);
    QTest::keyClick(w->SSDay1->editor(), Qt::Key_Return);
    EXPECT_EQ(find(w, u"building"_s), QStringList{review});
    EXPECT_EQ(find(w, u"floor plans"_s), QStringList{review});
    EXPECT_EQ(find(w, u"design"_s), QStringList());
    EXPECT_TRUE(platform.messages().isEmpty());
}

// Rows may share a key (files of other tools hold such rows): what is stored or deleted of one of
// them leaves the other found as the file holds it.
TEST_F(SearchInWindowTest, EachOfTwoAppointmentsSharingAKeyIsFoundAsTheFileHoldsIt)
{
    addAppointments(path, {u"2026-12-16 09:00 10:00 Haircut 2026-11-05 08:00:00"_s,
                           u"2026-12-16 11:00 12:00 Lunch 2026-11-05 08:00:00"_s});
    frmCalendar* w = openWithSearch();
    ASSERT_NE(w, nullptr);
    const QString haircut = u"Wednesday, December 16, 2026 \u00B7 09:00"_s;
    const QString lunch = u"Wednesday, December 16, 2026 \u00B7 11:00"_s;
    ASSERT_EQ(find(w, u"lunch"_s), QStringList{lunch});
    QTest::keyClick(list, Qt::Key_Escape);

    clickMonthDay(w, QDate(2026, 12, 16));
    clickTab(w, TabStrip::Day);
    widgets::SSDay* view = w->SSDay1;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_EQ(view->Tasks().item(view->CurrentTask()).Text(), u"Lunch"_s);
    QTest::keyClick(view, Qt::Key_F2);
    view->editor()->selectAll();
    QTest::keyClicks(view->editor(), u"Picnic"_s);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(find(w, u"picnic"_s), QStringList{lunch});
    EXPECT_EQ(find(w, u"lunch"_s), QStringList());
    EXPECT_EQ(find(w, u"haircut"_s), QStringList{haircut});
    QTest::keyClick(list, Qt::Key_Escape);

    ASSERT_EQ(view->Tasks().item(view->CurrentTask()).Text(), u"Picnic"_s);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(find(w, u"picnic"_s), QStringList());
    EXPECT_EQ(find(w, u"haircut"_s), QStringList{haircut});
    EXPECT_TRUE(platform.messages().isEmpty());
}

} // namespace
} // namespace qm::test
