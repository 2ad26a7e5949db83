// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ImportSummary.h"

#include "common/DateText.h"
#include "common/Excerpt.h"

#include <QCoreApplication>
#include <array>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

using Kind = ImportRemark::Kind;

// Pairs a remark kind with its line for one item and for several. The texts stay untranslated
// here: QT_TRANSLATE_NOOP only marks them for the translation tools, and counted translates them
// in the "Exchange" context when the summary is built.
struct Phrase {
    Kind kind;
    const char* one;
    const char* many;
};

// In the order the summary lists them: what was left out, then what was changed.
constexpr std::array<Phrase, 17> kPhrases{{
    {Kind::AlreadyInDiary,
     QT_TRANSLATE_NOOP("Exchange", "appointment was in the diary already and was not added again"),
     QT_TRANSLATE_NOOP("Exchange",
                       "appointments were in the diary already and were not added again")},
    {Kind::AlreadyInNote,
     QT_TRANSLATE_NOOP("Exchange",
                       "note text was in its day's note already and was not added again"),
     QT_TRANSLATE_NOOP("Exchange",
                       "note texts were in their day's note already and were not added again")},
    {Kind::OutsideYears,
     QT_TRANSLATE_NOOP("Exchange", "item lies outside the years 1990 to 2100 and was left out"),
     QT_TRANSLATE_NOOP("Exchange", "items lie outside the years 1990 to 2100 and were left out")},
    {Kind::OutsideWindow,
     QT_TRANSLATE_NOOP("Exchange", "repeating event has no occurrence from a year ago to two "
                                   "years ahead and was left out"),
     QT_TRANSLATE_NOOP("Exchange", "repeating events have no occurrence from a year ago to two "
                                   "years ahead and were left out")},
    {Kind::InvalidDate,
     QT_TRANSLATE_NOOP("Exchange", "item has a date or time that does not exist and was left out"),
     QT_TRANSLATE_NOOP("Exchange",
                       "items have a date or time that does not exist and were left out")},
    {Kind::NoStart,
     QT_TRANSLATE_NOOP("Exchange", "item has no start date that can be read and was left out"),
     QT_TRANSLATE_NOOP("Exchange", "items have no start date that can be read and were left out")},
    {Kind::Cancelled, QT_TRANSLATE_NOOP("Exchange", "cancelled event was left out"),
     QT_TRANSLATE_NOOP("Exchange", "cancelled events were left out")},
    {Kind::NothingToImport,
     QT_TRANSLATE_NOOP("Exchange", "item holds no text or category and was left out"),
     QT_TRANSLATE_NOOP("Exchange", "items hold no text or category and were left out")},
    {Kind::NotKept,
     QT_TRANSLATE_NOOP(
         "Exchange",
         "item is of a kind the diary does not keep (a to-do, free/busy time) and was left out"),
     QT_TRANSLATE_NOOP("Exchange", "items are of a kind the diary does not keep (to-dos, free/busy "
                                   "times) and were left out")},
    {Kind::CutAtMidnight,
     QT_TRANSLATE_NOOP("Exchange", "event ends on a later day: it ends at 23:59 on its first day"),
     QT_TRANSLATE_NOOP("Exchange",
                       "events end on a later day: they end at 23:59 on their first day")},
    {Kind::TitleShortened,
     QT_TRANSLATE_NOOP("Exchange", "title was too long for an appointment and was shortened"),
     QT_TRANSLATE_NOOP("Exchange", "titles were too long for an appointment and were shortened")},
    {Kind::CategoryKept,
     QT_TRANSLATE_NOOP("Exchange", "day has a category of its own already and kept it"),
     QT_TRANSLATE_NOOP("Exchange", "days have a category of their own already and kept it")},
    {Kind::RepeatLimited,
     QT_TRANSLATE_NOOP("Exchange",
                       "repeating event has more occurrences than are imported for one event"),
     QT_TRANSLATE_NOOP("Exchange",
                       "repeating events have more occurrences than are imported for one event")},
    {Kind::RepeatUnreadable,
     QT_TRANSLATE_NOOP("Exchange", "repeating event has a repeat rule that cannot be read: its "
                                   "first occurrence was imported"),
     QT_TRANSLATE_NOOP("Exchange", "repeating events have a repeat rule that cannot be read: their "
                                   "first occurrences were imported")},
    {Kind::UnknownTimeZone,
     QT_TRANSLATE_NOOP("Exchange", "time zone is unknown: its times were taken as local times"),
     QT_TRANSLATE_NOOP("Exchange",
                       "time zones are unknown: their times were taken as local times")},
    {Kind::ChangedInBoth,
     QT_TRANSLATE_NOOP("Exchange", "event changed in both places: both versions kept"),
     QT_TRANSLATE_NOOP("Exchange", "events changed in both places: both versions kept")},
    {Kind::CancelledButChanged,
     QT_TRANSLATE_NOOP("Exchange", "cancelled event was changed in the diary: its appointment "
                                   "was kept"),
     QT_TRANSLATE_NOOP("Exchange", "cancelled events were changed in the diary: their "
                                   "appointments were kept")},
}};

// The most items named on one remark line of the summary; any further ones show only as "…".
constexpr int kExamples = 3;

// Uses the singular text only for exactly one, so zero takes the plural. For example, counted(1,
// "appointment", "appointments") gives "1 appointment" and counted(0, ...) gives "0 appointments".
QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QCoreApplication::translate("Exchange", n == 1 ? one : many);
}

// "1 description, 2 locations, ..." for the kinds that were counted.
QString keptText(const KeptProperties& kept)
{
    // Each count goes with its singular and plural word, in the order the text lists them. A new
    // field of KeptProperties shows in the summary only once it is added here.
    const std::pair<int, std::pair<const char*, const char*>> parts[] = {
        {kept.descriptions,
         {QT_TRANSLATE_NOOP("Exchange", "description"),
          QT_TRANSLATE_NOOP("Exchange", "descriptions")}},
        {kept.locations,
         {QT_TRANSLATE_NOOP("Exchange", "location"), QT_TRANSLATE_NOOP("Exchange", "locations")}},
        {kept.attendees,
         {QT_TRANSLATE_NOOP("Exchange", "attendee"), QT_TRANSLATE_NOOP("Exchange", "attendees")}},
        {kept.organizers,
         {QT_TRANSLATE_NOOP("Exchange", "organizer"), QT_TRANSLATE_NOOP("Exchange", "organizers")}},
        {kept.alarms,
         {QT_TRANSLATE_NOOP("Exchange", "alarm"), QT_TRANSLATE_NOOP("Exchange", "alarms")}},
        {kept.links,
         {QT_TRANSLATE_NOOP("Exchange", "link"), QT_TRANSLATE_NOOP("Exchange", "links")}},
        {kept.categories,
         {QT_TRANSLATE_NOOP("Exchange", "other category"),
          QT_TRANSLATE_NOOP("Exchange", "other categories")}},
        {kept.others,
         {QT_TRANSLATE_NOOP("Exchange", "other property"),
          QT_TRANSLATE_NOOP("Exchange", "other properties")}},
    };
    // Kinds with a count of zero are left out. When every count is zero the result is an empty
    // string, so callers only use it after any() is true.
    QStringList texts;
    for (const auto& [n, words] : parts) {
        if (n > 0)
            texts.append(counted(n, words.first, words.second));
    }
    return texts.join(u", "_s);
}

} // namespace

// Keeps at most kKeptRemarks remarks of each kind. For example, the 1001st AlreadyInDiary remark
// is not appended and only raises untold for that kind. Both counters are indexed by the enum's
// value, so kKinds must cover every Kind.
void ImportSummary::remark(ImportRemark remark)
{
    const int kind = int(remark.kind);
    if (told[kind] < kKeptRemarks) {
        ++told[kind];
        remarks.append(std::move(remark));
    } else {
        ++untold[kind];
    }
}

// Appends all of the other summary's remarks without applying the cap. A kind can then hold more
// than kKeptRemarks kept remarks, and later remark() calls for that kind only count.
void ImportSummary::addRemarksOf(const ImportSummary& other)
{
    remarks.append(other.remarks);
    for (int kind = 0; kind < ImportRemark::kKinds; ++kind) {
        told[kind] += other.told[kind];
        untold[kind] += other.untold[kind];
    }
}

// Adds the remarks of the kind that are still in the list to those only counted. It scans the list
// rather than reading told, so the total is right after addRemarksOf as well.
int ImportSummary::count(ImportRemark::Kind kind) const
{
    int n = untold[int(kind)];
    for (const ImportRemark& remark : remarks)
        n += remark.kind == kind ? 1 : 0;
    return n;
}

// A failed import shows only its message, which names the file. The counts are not shown in that
// case.
QString ImportSummary::text() const
{
    if (!ok)
        return message;
    // The first line always gives all three counts, zeros included: "Imported from a.ics: 0
    // appointments, 2 note texts and 1 day category."
    QString text = QCoreApplication::translate("Exchange", "Imported from %1: %2, %3 and %4.")
                       .arg(fileName,
                            counted(appointmentsAdded, QT_TRANSLATE_NOOP("Exchange", "appointment"),
                                    QT_TRANSLATE_NOOP("Exchange", "appointments")),
                            counted(noteTextsAdded, QT_TRANSLATE_NOOP("Exchange", "note text"),
                                    QT_TRANSLATE_NOOP("Exchange", "note texts")),
                            counted(categoriesSet, QT_TRANSLATE_NOOP("Exchange", "day category"),
                                    QT_TRANSLATE_NOOP("Exchange", "day categories")));
    // Updated and cancelled events share one line when both happened, such as "3 events updated, 1
    // cancelled.". The cancelled count is a bare number in that case. Otherwise each has a line of
    // its own, or there is no line at all.
    if (eventsUpdated > 0 && eventsCancelled > 0)
        text += u"\n- "_s +
                QCoreApplication::translate("Exchange", "%1, %2 cancelled.")
                    .arg(counted(eventsUpdated, QT_TRANSLATE_NOOP("Exchange", "event updated"),
                                 QT_TRANSLATE_NOOP("Exchange", "events updated")))
                    .arg(eventsCancelled);
    else if (eventsUpdated > 0)
        text += u"\n- "_s +
                counted(eventsUpdated, QT_TRANSLATE_NOOP("Exchange", "event updated"),
                        QT_TRANSLATE_NOOP("Exchange", "events updated")) +
                u'.';
    else if (eventsCancelled > 0)
        text += u"\n- "_s +
                counted(eventsCancelled, QT_TRANSLATE_NOOP("Exchange", "event cancelled"),
                        QT_TRANSLATE_NOOP("Exchange", "events cancelled")) +
                u'.';
    // The sentence is chosen by number before it is translated, and the window is given as two
    // days. For example: "2 repeating events kept whole: their occurrences from … to … are in the
    // diary."
    if (seriesKept > 0)
        text += u"\n- "_s +
                QCoreApplication::translate("Exchange", seriesKept == 1
                                                            ? "%1 kept whole: its occurrences "
                                                              "from %2 to %3 are in the diary."
                                                            : "%1 kept whole: their occurrences "
                                                              "from %2 to %3 are in the diary.")
                    .arg(counted(seriesKept, QT_TRANSLATE_NOOP("Exchange", "repeating event"),
                                 QT_TRANSLATE_NOOP("Exchange", "repeating events")),
                         datetext::dayText(seriesFrom), datetext::dayText(seriesTo));
    if (readAsWindows1252)
        text += u"\n- "_s + QCoreApplication::translate(
                                "Exchange", "The file was not UTF-8; it was read as Windows-1252.");
    // Names the properties of the added events that were stored with them without being shown,
    // such as "1 description, 2 alarms kept with their appointments."
    if (kept.any())
        text +=
            u"\n- "_s + QCoreApplication::translate("Exchange", "%1 kept with their appointments.")
                            .arg(keptText(kept));
    if (notKept.any())
        text += u"\n- "_s + QCoreApplication::translate(
                                "Exchange", "%1 of all-day and repeating events were not kept.")
                                .arg(keptText(notKept));

    // The remark lines follow the order of kPhrases, not the order in which the remarks came.
    for (const Phrase& phrase : kPhrases) {
        QStringList items;
        // n starts at the number only counted, so the line gives the full total. Each kept remark
        // of this kind then adds one. ++n - untold is that remark's position among the kept ones,
        // so only the first three with a non-empty item are named. For example, with untold 5 and
        // 4 kept remarks, n ends at 9 and positions 1 to 3 are named.
        int n = untold[int(phrase.kind)];
        for (const ImportRemark& remark : remarks) {
            if (remark.kind != phrase.kind)
                continue;
            if (++n - untold[int(phrase.kind)] <= kExamples && !remark.item.isEmpty())
                items.append(excerpt(remark.item));
        }
        // A kind with neither kept nor counted remarks gets no line.
        if (n == 0)
            continue;
        text += u"\n- "_s + counted(n, phrase.one, phrase.many);
        if (!items.isEmpty())
            text += u" ("_s + items.join(u"; "_s) + (n > items.size() ? u"; …)"_s : u")"_s);
        text += u'.';
    }
    return text;
}

} // namespace qm::exchange
