// SPDX-License-Identifier: GPL-3.0-or-later
// The search panel driven as a user drives it: typing, the progress while the index is prepared,
// the list of results and choosing one with Enter or a double-click.
#include "tests/search/SearchFixture.h"

#include "calendar/SearchPanel.h"
#include "calendar/SearchResultDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qm::calendar::SearchPanel;
using qm::search::DiaryIndex;

namespace qm::test
{
namespace
{

class SearchPanelTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        // The angle brackets are expected unchanged in the first row's text, so the list shows the
        // note as it is written.
        file.addNote(u"2026-03-05"_s, u"Dentist on Tuesday, bring the <x-ray>"_s);
        file.addAppointment(u"2026-03-05"_s, u"14:30"_s, u"Dentist"_s, u"2026-01-02 10:00:00"_s);
        // A null beginning time gives a row labelled "Appointment" rather than a time, as the
        // third expected row shows.
        file.addAppointment(u"2024-02-29"_s, QVariant(), u"Dentist bill"_s,
                            u"2026-01-02 10:00:01"_s);
    }

    // The panel under its field, as one window.
    void makePanel()
    {
        host = std::make_unique<QWidget>();
        field = new QLineEdit(host.get());
        // The panel is given the index and the field; host is the parent of the field, the panel
        // and the layout and owns them, so the raw pointers below stay valid only while host
        // lives.
        panel = new SearchPanel(openIndex(), *field, host.get());
        auto* layout = new QVBoxLayout(host.get());
        layout->addWidget(field);
        layout->addWidget(panel);
        // The children are looked up by object name; findChild gives null when a name does not
        // match, which openPanel checks.
        list = panel->findChild<QListWidget*>(u"lstSearchResults"_s);
        status = panel->findChild<QLabel*>(u"lblSearchStatus"_s);
        progress = panel->findChild<QProgressBar*>(u"prgSearchIndex"_s);
    }

    void openPanel()
    {
        makePanel();
        host->resize(420, 500);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        ASSERT_TRUE(field && list && status && progress);
    }

    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }

    std::unique_ptr<QWidget> host;
    SearchPanel* panel = nullptr;
    QLineEdit* field = nullptr;
    QListWidget* list = nullptr;
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
};

TEST_F(SearchPanelTest, TypingListsTheResultsNewestFirst)
{
    openPanel();
    // Showing the panel prepared the index; the progress went out of view when it was ready.
    ASSERT_TRUE(ready(*index));
    EXPECT_EQ(index->state(), DiaryIndex::State::Ready);
    EXPECT_FALSE(progress->isVisible());

    QTest::keyClicks(field, u"dentist"_s);
    // No Enter is pressed, so the results come from searching as the text changes, which may lag
    // behind the keys; hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }));
    // The note comes before the 14:30 appointment of the same day, and both come before the 2024
    // row, in the newest-first order of the hits.
    EXPECT_EQ(rows(),
              (QStringList{
                  u"Thursday, March 5, 2026 \u00B7 Note: Dentist on Tuesday, bring the <x-ray>"_s,
                  u"Thursday, March 5, 2026 \u00B7 14:30: Dentist"_s,
                  u"Thursday, February 29, 2024 \u00B7 Appointment: Dentist bill"_s,
              }));
    EXPECT_EQ(status->text(), u"3 results."_s);
    const auto snippet = list->item(0)
                             ->data(calendar::SearchResultDelegate::kSnippetRole)
                             .value<search::MarkedText>();
    // The single mark covers the first seven characters, the word Dentist at the start of the
    // note.
    EXPECT_EQ(snippet.marks(), (QList<search::MarkedText::Mark>{{0, 7}}));
    EXPECT_FALSE(host->grab().isNull()); // the results as drawn

    // The list follows a write while it is shown.
    index->noteStored(u"2026-03-05"_s, u"Call the surgery"_s);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(status->text(), u"2 results."_s);
}

TEST_F(SearchPanelTest, SaysWhyThereAreNoResults)
{
    openPanel();
    ASSERT_TRUE(ready(*index));
    const struct {
        const char* why;
        QString typed;
        QString status;
    } cases[] = {
        {"a word nowhere", u"giraffe"_s, u"No results."_s},
        {"only punctuation", u"*-:"_s, u"No results: type a word with letters or digits."_s},
        {"an unbalanced quote", u"\""_s, u"No results: type a word with letters or digits."_s},
        {"the engine's syntax as words", u"NEAR(dentist)"_s, u"No results."_s},
        {"nothing", u""_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The field is cleared so each case's text is typed alone rather than after the previous
        // case's text.
        field->clear();
        QTest::keyClicks(field, c.typed);
        // Return runs the search at once, so the status is read without waiting.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(status->text(), c.status);
        EXPECT_EQ(list->count(), 0);
    }
}

TEST_F(SearchPanelTest, EnterOrADoubleClickChoosesAResult)
{
    openPanel();
    ASSERT_TRUE(ready(*index));
    QSignalSpy chosen(panel, &SearchPanel::resultChosen);
    QSignalSpy closing(panel, &SearchPanel::closeRequested);

    // Enter in the field searches at once and moves to the newest result; Enter there chooses it.
    QTest::keyClicks(field, u"dent"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    // Return on the first row, keypad Enter on the second and the double-click on the third make
    // the three emissions checked below.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Enter);
    // A double-click on the last.
    const QRect last = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, last.center());
    ASSERT_EQ(chosen.count(), 3);
    // A chosen note carries an empty key; a chosen appointment carries the key stored with it.
    EXPECT_EQ(chosen[0], (QVariantList{u"2026-03-05"_s, u""_s}));
    EXPECT_EQ(chosen[1], (QVariantList{u"2026-03-05"_s, u"2026-01-02 10:00:00"_s}));
    EXPECT_EQ(chosen[2], (QVariantList{u"2024-02-29"_s, u"2026-01-02 10:00:01"_s}));

    // Down goes from the field to the list; Escape in either asks to close the search.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closing.count(), 2);
}

TEST_F(SearchPanelTest, ASearchTypedWhileTheIndexIsPreparedFollowsWhenItIsReady)
{
    // Three thousand filler notes make the index take long enough to build that the preparing
    // state can be seen.
    file.addNotesFrom(QDate(1990, 1, 1), 3000, u"filler"_s);
    makePanel();

    // Ctrl+F on a panel whose index was never built.
    host->show();
    panel->startSearch();
    field->setText(u"dentist"_s);
    QTest::keyClick(field, Qt::Key_Return);
    // The search asked for during the build is kept and run once the index is ready, which the
    // wait below observes.
    EXPECT_EQ(status->text(), u"Preparing the search; the results follow when it is ready."_s);
    EXPECT_TRUE(progress->isVisible());
    // The field stays usable during the build, so typing is not lost.
    EXPECT_TRUE(field->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }, 20000));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(status->text(), u"3 results."_s);
}

TEST_F(SearchPanelTest, ShowsWhyTheSearchIsNotAvailable)
{
    // The file is removed before the index is opened, so the panel reports the failure and names
    // the file.
    QFile::remove(file.path());
    openPanel();
    field->setText(u"dentist"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith(u"The search is not"_s); }));
    EXPECT_TRUE(status->text().contains(u"diary.mdb"_s)) << status->text().toStdString();
    EXPECT_FALSE(progress->isVisible());
}

} // namespace
} // namespace qm::test
