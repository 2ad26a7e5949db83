#include "exchange/ImportSummary.h"

#include <array>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

using Kind = ImportRemark::Kind;

struct Phrase {
    Kind kind;
    const char* one;
    const char* many;
};

// In the order the summary lists them: what was left out, then what was changed.
constexpr std::array<Phrase, 14> kPhrases{{
    {Kind::AlreadyInDiary, "appointment was in the diary already and was not added again",
     "appointments were in the diary already and were not added again"},
    {Kind::AlreadyInNote, "note text was in its day's note already and was not added again",
     "note texts were in their day's note already and were not added again"},
    {Kind::OutsideYears, "item lies outside the years 1990 to 2100 and was left out",
     "items lie outside the years 1990 to 2100 and were left out"},
    {Kind::InvalidDate, "item has a date or time that does not exist and was left out",
     "items have a date or time that does not exist and were left out"},
    {Kind::NoStart, "item has no start date that can be read and was left out",
     "items have no start date that can be read and were left out"},
    {Kind::Cancelled, "cancelled event was left out", "cancelled events were left out"},
    {Kind::NothingToImport, "item holds no text or category and was left out",
     "items hold no text or category and were left out"},
    {Kind::NotKept,
     "item is of a kind the diary does not keep (a to-do, free/busy time) and was "
     "left out",
     "items are of a kind the diary does not keep (to-dos, free/busy times) and were left out"},
    {Kind::CutAtMidnight, "event ends on a later day: it ends at 23:59 on its first day",
     "events end on a later day: they end at 23:59 on their first day"},
    {Kind::TitleShortened, "title was too long for an appointment and was shortened",
     "titles were too long for an appointment and were shortened"},
    {Kind::CategoryKept, "day has a category of its own already and kept it",
     "days have a category of their own already and kept it"},
    {Kind::RepeatLimited, "repeating event has more occurrences than are imported for one event",
     "repeating events have more occurrences than are imported for one event"},
    {Kind::RepeatUnreadable,
     "repeating event has a repeat rule that cannot be read: its first occurrence was imported",
     "repeating events have a repeat rule that cannot be read: their first occurrences were "
     "imported"},
    {Kind::UnknownTimeZone, "time zone is unknown: its times were taken as local times",
     "time zones are unknown: their times were taken as local times"},
}};

constexpr int kExamples = 3;

QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

int ImportSummary::count(ImportRemark::Kind kind) const
{
    int n = 0;
    for (const ImportRemark& remark : remarks)
        n += remark.kind == kind ? 1 : 0;
    return n;
}

QString ImportSummary::text() const
{
    if (!ok)
        return message;
    QString text = u"Imported from %1: %2, %3 and %4."_s.arg(
        fileName, counted(appointmentsAdded, "appointment", "appointments"),
        counted(noteTextsAdded, "note text", "note texts"),
        counted(categoriesSet, "day category", "day categories"));
    for (const Phrase& phrase : kPhrases) {
        QStringList items;
        int n = 0;
        for (const ImportRemark& remark : remarks) {
            if (remark.kind != phrase.kind)
                continue;
            if (++n <= kExamples && !remark.item.isEmpty())
                items.append(remark.item);
        }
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
