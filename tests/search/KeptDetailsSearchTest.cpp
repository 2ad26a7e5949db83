// SPDX-License-Identifier: GPL-3.0-or-later
// Appointments that came from another program's events are found by where they take place and by
// their events' descriptions as well as by their own text.
#include "exchange/CalendarImport.h"
#include "tests/search/SearchFixture.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace qm::test
{
namespace
{

// The calendar file that is imported; the cases below expect it to give one event matching "design
// review" with a location holding "Building C, room 2.07" and a description holding "drafts", one
// matching "stand" with "video" in its location, and an alarm text holding "minutes".
const QString kInvitation = QStringLiteral(QM_EXCHANGE_SAMPLES "/groupware-invitation.ics");

using KeptDetailsSearch = SearchFixture;

TEST_F(KeptDetailsSearch, FindsImportedAppointmentsByTheirEventsLocationAndDescription)
{
    // The diary's own appointment is stored before the import, so the last case shows that
    // importing leaves it searchable; hits turns it into "2024-03-12 09:00 2024-03-01 09:00:00".
    file.addAppointment(u"2024-03-12"_s, u"09:00"_s, u"Plain call"_s, u"2024-03-01 09:00:00"_s);
    exchange::ImportOptions options;
    // The zone is fixed so that the 14:00 checked below does not depend on the zone of the machine
    // running the test.
    options.localZone = QTimeZone("Europe/Berlin");
    const exchange::ImportSummary summary =
        exchange::importCalendar(file.path(), kInvitation, options);
    ASSERT_TRUE(summary.ok) << summary.text().toStdString();

    search::DiaryIndex& idx = openIndex();
    ASSERT_TRUE(ready(idx));
    const QStringList review = hits(idx, u"design review"_s);
    ASSERT_EQ(review.size(), 1);
    // hits gives "day HH:mm key", so this prefix checks the day and the beginning time while
    // leaving the key free.
    ASSERT_TRUE(review[0].startsWith(u"2024-03-12 14:00 "_s)) << review[0].toStdString();
    const QStringList standUp = hits(idx, u"stand"_s);
    ASSERT_EQ(standUp.size(), 1);
    const struct {
        const char* why;
        QString typed;
        QStringList found;
    } cases[] = {
        {"a word of the location", u"building"_s, review},
        {"the location as a phrase", u"\"room 2.07\""_s, review},
        {"a word of the description", u"drafts"_s, review},
        {"words of the text and of the location together", u"review building"_s, review},
        {"another event's location", u"video"_s, standUp},
        {"an alarm's text is not the event's description", u"minutes"_s, {}},
        {"an appointment of the diary's own is found as before",
         u"plain"_s,
         {u"2024-03-12 09:00 2024-03-01 09:00:00"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(hits(idx, c.typed), c.found);
    }
    // The result shows where the words were found.
    const search::SearchResult found = idx.search(u"building"_s);
    ASSERT_EQ(found.hits.size(), 1);
    EXPECT_TRUE(found.hits[0].snippet.text().contains(u"Building C, room 2.07"_s));
}

} // namespace
} // namespace qm::test
