// SPDX-License-Identifier: GPL-3.0-or-later
// The keys an import derives from an event's identity are stored in diaries: a later import must
// derive the very same texts to find the rows an earlier one made.
#include "exchange/AppointmentUid.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

// The expected texts are pinned exactly because diaries store them and a later import looks rows
// up by them, so any change to hashedKey's output would leave earlier rows unfound. The dentist
// rows show that one identity gives a different key for each attempt (0, 1, 7, 12), and the last
// row shows that an empty identity still yields a key.
TEST(AppointmentKey, DerivedKeysKeepTheirTexts)
{
    // One row of the table: the identity text, the attempt number passed with it, and the exact
    // key expected back.
    struct Case {
        QString identity;
        int attempt;
        QString key;
    };
    const Case cases[] = {
        {u"uid:dentist@example.org"_s, 0, u"1763-06-17 06:48:09"_s},
        {u"uid:dentist@example.org"_s, 1, u"1608-04-30 06:00:07"_s},
        {u"uid:dentist@example.org"_s, 7, u"1238-12-24 03:31:24"_s},
        {u"uid:dentist@example.org"_s, 12, u"1629-12-11 21:16:52"_s},
        {u"2024-03-05 10:00 Zahnarzt Müller"_s, 0, u"1580-05-23 05:23:15"_s},
        {u"会议"_s, 3, u"1004-02-04 00:25:33"_s},
        {QString(), 0, u"1842-05-01 04:38:57"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::exchange::hashedKey(c.identity, c.attempt), c.key)
            << c.identity.toStdString() << " " << c.attempt;
}

// keyOfUid turns a UID of the form appointment-<stamp>@quillmere back into the key it carries, and
// gives std::nullopt for anything else.
TEST(AppointmentKey, OwnUidsGiveBackTheirKeys)
{
    struct Case {
        QString uid;
        std::optional<QString> key;
    };
    // The rows show that a midnight stamp gives back the date alone and the 1899-12-30 date gives
    // back the time alone. Month 13, 30 February, year 0, hour 24 and minute 60 give no key. So do
    // digits outside ASCII, a stamp without seconds and a UID of another shape.
    const Case cases[] = {
        {u"appointment-20250306T093005@quillmere"_s, u"2025-03-06 09:30:05"_s},
        {u"appointment-20250306T000000@quillmere"_s, u"2025-03-06"_s},
        {u"appointment-18991230T101500@quillmere"_s, u"10:15"_s},
        {u"appointment-00010101T120000@quillmere"_s, u"0001-01-01 12:00:00"_s},
        {u"appointment-20251306T093000@quillmere"_s, std::nullopt},
        {u"appointment-20250230T093000@quillmere"_s, std::nullopt},
        {u"appointment-00000101T093000@quillmere"_s, std::nullopt},
        {u"appointment-20250306T240000@quillmere"_s, std::nullopt},
        {u"appointment-20250306T096000@quillmere"_s, std::nullopt},
        {u"appointment-\u0662\u0660\u0662\u0665"
         u"0306T093000@quillmere"_s,
         std::nullopt},
        {u"appointment-20250306T0930@quillmere"_s, std::nullopt},
        {u"someone-else@example.org"_s, std::nullopt},
    };
    // The UID is streamed with a failure so the failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(qm::exchange::keyOfUid(c.uid), c.key) << c.uid.toStdString();
}
