// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CalendarReader.h"

#include "common/Category.h"
#include "common/DateText.h"
#include "common/TaskProgress.h"
#include "exchange/AppointmentUid.h"
#include "exchange/ComponentSplitter.h"
#include "exchange/DiaryCategory.h"
#include "exchange/ExchangeFailure.h"
#include "exchange/IcalPtr.h"
#include "exchange/Recurrence.h"
#include "exchange/SeriesWindow.h"
#include "exchange/UnknownComponents.h"
#include "exchange/Windows1252.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

using Kind = ImportRemark::Kind;

// A UTF-8 byte order mark. It is dropped from the peeked start so that a file carrying it still
// passes the BEGIN:VCALENDAR test.
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView kCalendarBegin("BEGIN:VCALENDAR");
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;
// How much of a journal entry's text names it in a remark.
constexpr int kNameLength = 40;

// The first reading takes a fifth of the way, the second most of the rest; the writing that
// follows the last part takes what remains.
constexpr int kScanned = TaskProgress::kWhole / 5;
// Progress is split into three ranges. Scanning covers 0 to kScanned, reading parts covers
// kScanned to kRead, and the importer's writing goes on from the same nineteen twentieths.
constexpr int kRead = TaskProgress::kWhole * 19 / 20;
// How much of the file's start tells whether it is a calendar at all.
constexpr qint64 kPeekBytes = 64 * 1024;
// No calendar needs a line or an item this big: it is the most a whole file could be before.
constexpr qint64 kMaxPieceBytes = 32 * 1024 * 1024;

// True if any byte is not a space, tab, CR or LF. An empty or blank start is not rejected at once:
// the full scan then decides, and finds no calendar.
bool hasContent(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}

// Only builds the failure; each caller throws it.
ExchangeFailure notCalendar(const QString& fileText)
{
    return ExchangeFailure(
        QCoreApplication::translate("Exchange",
                                    "The file %1 is not an iCalendar file: it does not begin with "
                                    "BEGIN:VCALENDAR. Nothing was imported.")
            .arg(fileText));
}

// Whether a component's text has a line that repeats it or replaces an occurrence (perhaps in a
// component inside it: the parser tells).
bool namesRecurrence(const QByteArray& text)
{
    // Each line that follows a newline is tested by a case-insensitive prefix, so the first line,
    // BEGIN:VEVENT, is never tested. This is only a quick filter on raw text; the full parse in
    // scan() decides afterwards.
    for (qsizetype i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) {
        const char* line = text.constData() + i + 1;
        const qsizetype left = text.size() - i - 1;
        for (const char* name : {"RRULE", "RDATE", "RECURRENCE-ID"}) {
            const qsizetype size = qsizetype(qstrlen(name));
            // The length check keeps the comparison inside the buffer when a name would run past
            // the text's end.
            if (left >= size && qstrnicmp(line, name, size) == 0)
                return true;
        }
    }
    return false;
}

// Moving the whole list into an empty target avoids moving its elements one by one. Otherwise the
// elements are appended to what is already there.
template <typename T> void moveOnto(QList<T>& into, QList<T>& from)
{
    if (into.isEmpty())
        into = std::move(from);
    else
        into.append(std::move(from));
}

// Adds a part of a file to what came before it.
void appendPart(IncomingCalendar& whole, IncomingCalendar& part)
{
    moveOnto(whole.appointments, part.appointments);
    moveOnto(whole.notes, part.notes);
    moveOnto(whole.categories, part.categories);
    moveOnto(whole.cancellations, part.cancellations);
    moveOnto(whole.series, part.series);
    moveOnto(whole.allDay, part.allDay);
    moveOnto(whole.remarks, part.remarks);
    whole.notKept += part.notKept;
    // One part read as Windows-1252 marks the whole result so.
    whole.readAsWindows1252 = whole.readAsWindows1252 || part.readAsWindows1252;
}

// Empties a part handed on for the next one; the code page stays.
void takeNextPart(IncomingCalendar& part)
{
    // Every part of one file shares the file's code page, so the flag survives the reset. notKept
    // is cleared so that each part reports only its own counts.
    const bool windows1252 = part.readAsWindows1252;
    part.appointments.clear();
    part.notes.clear();
    part.categories.clear();
    part.cancellations.clear();
    part.series.clear();
    part.allDay.clear();
    part.remarks.clear();
    part.notKept = {};
    part.readAsWindows1252 = windows1252;
}

// Leading whitespace is skipped, and the match ignores case. "\r\n  begin:vcalendar" matches.
// Fewer bytes than BEGIN:VCALENDAR after the whitespace gives false.
bool beginsWithCalendar(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.size() - i >= kCalendarBegin.size() &&
           qstrnicmp(bytes.data() + i, kCalendarBegin.data(), kCalendarBegin.size()) == 0;
}

// Both ends are inclusive: the first and last days the diary can hold.
bool inYears(QDate day)
{
    return day >= datetext::firstDay() && day <= datetext::lastDay();
}

// Only SUMMARY, DESCRIPTION, CATEGORIES and UID give text. A null property, or any other kind,
// gives a null QString, and callers treat it as empty.
QString textOf(icalproperty* property)
{
    if (!property)
        return {};
    const char* text = nullptr;
    switch (icalproperty_isa(property)) {
    case ICAL_SUMMARY_PROPERTY:
        text = icalproperty_get_summary(property);
        break;
    case ICAL_DESCRIPTION_PROPERTY:
        text = icalproperty_get_description(property);
        break;
    case ICAL_CATEGORIES_PROPERTY:
        text = icalproperty_get_categories(property);
        break;
    case ICAL_UID_PROPERTY:
        text = icalproperty_get_uid(property);
        break;
    default:
        break;
    }
    return text ? QString::fromUtf8(text) : QString();
}

// Notes keep plain line breaks, as the notes editor writes them.
QString plainLines(QString text)
{
    // CRLF must be replaced first. Otherwise its CR would become one break and its LF a second.
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// An empty title becomes "(no title)". An empty when leaves the name alone; otherwise it follows
// the name after ", ".
QString itemText(const QString& title, const QString& when)
{
    const QString name =
        title.isEmpty() ? QCoreApplication::translate("Exchange", "(no title)") : title;
    return when.isEmpty() ? name : name + u", "_s + when;
}

QString itemText(const QString& title, QDate day)
{
    return itemText(title, day.isValid() ? datetext::dayText(day) : QString());
}

// The date exactly as written in the file, without any conversion of zone. It serves only to name
// cancelled items.
QDate wallDate(const IcalMoment& moment)
{
    return QDate(moment.time.year, moment.time.month, moment.time.day);
}

// What of an event the diary does not show, counted by kind; parseErrors tells whether libical
// noted lines it could not read.
KeptProperties unshownOf(icalcomponent* event, bool& parseErrors)
{
    // Properties that the diary shows, or that place or version the event, are not counted. A
    // category is counted only when it names no diary category. Inner components count as alarms
    // or others. parseErrors is only ever set, never cleared, so callers start it at false.
    KeptProperties unshown;
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY);
         property; property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(property)) {
        // What the diary shows, what places the event, and the bookkeeping of its versions.
        case ICAL_UID_PROPERTY:
        case ICAL_DTSTAMP_PROPERTY:
        case ICAL_DTSTART_PROPERTY:
        case ICAL_DTEND_PROPERTY:
        case ICAL_DURATION_PROPERTY:
        case ICAL_SUMMARY_PROPERTY:
        case ICAL_SEQUENCE_PROPERTY:
        case ICAL_CREATED_PROPERTY:
        case ICAL_LASTMODIFIED_PROPERTY:
        case ICAL_RRULE_PROPERTY:
        case ICAL_RDATE_PROPERTY:
        case ICAL_EXDATE_PROPERTY:
        case ICAL_EXRULE_PROPERTY:
        case ICAL_RECURRENCEID_PROPERTY:
            break;
        case ICAL_XLICERROR_PROPERTY:
            parseErrors = true;
            break;
        case ICAL_CATEGORIES_PROPERTY:
            unshown.categories += namesDiaryCategory(textOf(property)) ? 0 : 1;
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            ++unshown.descriptions;
            break;
        case ICAL_LOCATION_PROPERTY:
            ++unshown.locations;
            break;
        case ICAL_ATTENDEE_PROPERTY:
            ++unshown.attendees;
            break;
        case ICAL_ORGANIZER_PROPERTY:
            ++unshown.organizers;
            break;
        case ICAL_URL_PROPERTY:
            ++unshown.links;
            break;
        default:
            ++unshown.others;
            break;
        }
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(event, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(inner) == ICAL_VALARM_COMPONENT)
            ++unshown.alarms;
        else
            ++unshown.others;
    }
    return unshown;
}

// An event's text without the notes libical makes of lines it could not read, which are its own,
// not the event's.
QString componentText(icalcomponent* event, bool parseErrors)
{
    // A clone is made only when there are parse errors, so the component held by the calendar
    // stays as it is. The error properties are gathered first and removed afterwards, because
    // removing them during the walk would disturb the component's property iterator. The clone is
    // freed when copy goes out of scope.
    IcalComponentPtr copy;
    icalcomponent* text = event;
    if (parseErrors) {
        copy.reset(icalcomponent_new_clone(event));
        std::vector<icalproperty*> errors;
        for (icalproperty* property =
                 icalcomponent_get_first_property(copy.get(), ICAL_XLICERROR_PROPERTY);
             property;
             property = icalcomponent_get_next_property(copy.get(), ICAL_XLICERROR_PROPERTY))
            errors.push_back(property);
        for (icalproperty* property : errors) {
            icalcomponent_remove_property(copy.get(), property);
            icalproperty_free(property);
        }
        text = copy.get();
    }
    return QString::fromUtf8(UnknownComponents::textOf(text));
}

// A moment's value as a DTSTART in its zone writes it: "20240102", "20240102T120000", with a Z
// for UTC.
QString valueText(const IcalMoment& moment)
{
    // For a date of 2024-01-02 this gives "20240102". At 09:05:00 UTC it gives "20240102T090500Z".
    // A floating or zoned time gets no suffix, and its zone is not written here.
    const icaltimetype& t = moment.time;
    QString text = QStringLiteral("%1%2%3")
                       .arg(t.year, 4, 10, QLatin1Char('0'))
                       .arg(t.month, 2, 10, QLatin1Char('0'))
                       .arg(t.day, 2, 10, QLatin1Char('0'));
    if (moment.isDate())
        return text;
    text += QStringLiteral("T%1%2%3")
                .arg(t.hour, 2, 10, QLatin1Char('0'))
                .arg(t.minute, 2, 10, QLatin1Char('0'))
                .arg(t.second, 2, 10, QLatin1Char('0'));
    // The UTC zone is recognised by comparing pointers with libical's single built-in UTC zone.
    if (moment.zone == icaltimezone_get_utc_timezone())
        text += u'Z';
    return text;
}

bool isCancelled(icalcomponent* event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

// The UIDs of the program's own export (AppointmentUid.h).
bool isOwnUid(const QString& uid)
{
    // Both the prefix and the suffix must match. A UID shaped like one of the program's own marks
    // the event as exported by it.
    return uid.startsWith(u"appointment-"_s) && uid.endsWith(u"@quillmere"_s);
}
bool isOwnNoteUid(const QString& uid)
{
    return uid.startsWith(u"note-"_s) && uid.endsWith(u"@quillmere"_s);
}

} // namespace

CalendarReader::CalendarReader(ImportOptions options) : m_options(std::move(options)) {}

CalendarReader::~CalendarReader() = default;

// The checks run in order: existence, folder, size (only if maxFileBytes is set), then opening.
// Each one throws ExchangeFailure with the native path. The opened file becomes m_device, which
// the scan and readParts both read.
void CalendarReader::open(const QString& path)
{
    m_fileText = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw ExchangeFailure(
            QCoreApplication::translate("Exchange", "The file %1 was not found.").arg(m_fileText));
    if (info.isDir())
        throw ExchangeFailure(
            QCoreApplication::translate("Exchange", "%1 is a folder, not an iCalendar file.")
                .arg(m_fileText));
    if (m_options.maxFileBytes && info.size() > *m_options.maxFileBytes)
        throw ExchangeFailure(
            QCoreApplication::translate(
                "Exchange", "The file %1 is %2 MB; files of up to %3 MB can be imported. "
                            "Nothing was imported.")
                .arg(m_fileText)
                .arg(double(info.size()) / kBytesPerMegabyte, 0, 'f', 1)
                .arg(double(*m_options.maxFileBytes) / kBytesPerMegabyte, 0, 'f', 0));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw ExchangeFailure(
            QCoreApplication::translate("Exchange", "The file %1 could not be read: %2")
                .arg(m_fileText, file->errorString()));
    m_device = std::move(file);
    scan();
}

// Reads from memory: there is no existence or size check, and name is used in messages as given.
// Like open(), it ends with the full scan.
void CalendarReader::openText(const QByteArray& text, const QString& name)
{
    m_fileText = name;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(text);
    buffer->open(QIODevice::ReadOnly);
    m_device = std::move(buffer);
    scan();
}

// Collects every part into one result instead of handing the parts on.
IncomingCalendar CalendarReader::read(const QString& path)
{
    open(path);
    IncomingCalendar whole;
    readParts([&](IncomingCalendar& part) { appendPart(whole, part); });
    return whole;
}

IncomingCalendar CalendarReader::readText(const QByteArray& text, const QString& name)
{
    openText(text, name);
    IncomingCalendar whole;
    readParts([&](IncomingCalendar& part) { appendPart(whole, part); });
    return whole;
}

// This is the first of two passes, and it parses little. For each calendar in the file it keeps
// the header lines, the time zones, and any events that replace an occurrence. It also keeps the
// UIDs of repeating series. An override may come before or after its series in the file, so all of
// this must be known before readParts reads any event.
void CalendarReader::scan()
{
    m_outlines.clear();
    m_windows1252 = false;
    // A file that is no calendar is told at once, however big it is.
    QByteArray start = m_device->peek(kPeekBytes);
    if (start.startsWith(kUtf8Mark))
        start.remove(0, kUtf8Mark.size());
    // Turning NUL bytes into spaces lets them count as whitespace for both the content test and
    // the prefix skip.
    start.replace('\0', ' ');
    if (!beginsWithCalendar(start) && hasContent(start))
        throw notCalendar(m_fileText);

    // With libical errors not fatal, lines it cannot read become error properties instead of
    // aborting the parse.
    icalerror_set_errors_are_fatal(0);
    // An empty calendar gives a CalendarTimes with no zones. It is used only to tell whether a
    // RECURRENCE-ID or DTSTART yields a moment at all. Its remarks go to unused and are dropped.
    IcalComponentPtr noCalendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    QList<ImportRemark> unused;
    CalendarTimes anyTimes(noCalendar.get(), m_options, unused);
    const qint64 total = m_device->size();
    TaskProgress* progress = m_options.progress;
    // The last argument, false, reads the bytes without conversion. The outline is kept as the
    // file has it and is converted in startCalendar once the code page is known.
    ComponentSplitter splitter(*m_device, kMaxPieceBytes, m_fileText, false);
    for (;;) {
        const ComponentSplitter::Piece piece = splitter.next();
        if (progress) {
            progress->check();
            progress->report(0, kScanned, splitter.bytesRead(), total);
        }
        if (piece == ComponentSplitter::Piece::Done)
            break;
        // Calendars are numbered in file order, and the outline list grows to hold the highest
        // number seen.
        if (splitter.calendar() >= m_outlines.size())
            m_outlines.resize(splitter.calendar() + 1);
        Outline& outline = m_outlines[splitter.calendar()];
        // Lines that belong to the VCALENDAR itself rather than to a component make up the head
        // that startCalendar rebuilds.
        if (piece == ComponentSplitter::Piece::CalendarLine) {
            outline.head += splitter.text();
            continue;
        }
        if (piece != ComponentSplitter::Piece::Component)
            continue;
        if (splitter.name() == "VTIMEZONE") {
            outline.zones.append(splitter.text());
            continue;
        }
        // Only an event that repeats or replaces an occurrence matters to other components.
        if (splitter.name() != "VEVENT" || !namesRecurrence(splitter.text()))
            continue;
        const IcalComponentPtr event(UnknownComponents::parse(splitter.text()));
        if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT)
            continue;
        icalproperty* uidProperty =
            icalcomponent_get_first_property(event.get(), ICAL_UID_PROPERTY);
        const char* uidText = uidProperty ? icalproperty_get_uid(uidProperty) : nullptr;
        const QByteArray uid(uidText ? uidText : "");
        icalproperty* recurrenceId =
            icalcomponent_get_first_property(event.get(), ICAL_RECURRENCEID_PROPERTY);
        // An event whose RECURRENCE-ID yields a moment is an override. Its raw text is kept for
        // its calendar, and it is not a series itself.
        if (anyTimes.moment(recurrenceId)) {
            outline.overrides.append(splitter.text());
            continue;
        }
        // A series needs four things: no RECURRENCE-ID, a UID, a repeat rule, and a readable
        // DTSTART. Only its UID bytes are kept, for readEvent to recognise later.
        if (!recurrenceId && !uid.isEmpty() && Recurrence::repeats(event.get()) &&
            anyTimes.moment(icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY)))
            outline.seriesUids.insert(uid);
    }
    // This is checked after the whole pass, because the splitter learns it only by reading.
    if (!splitter.beganWithCalendar())
        throw notCalendar(m_fileText);
    // A component still open at the end of the file: the file was cut short. Nothing of it is
    // imported, not even the calendars that were complete.
    if (splitter.endedInside())
        throw ExchangeFailure(QCoreApplication::translate(
                                  "Exchange",
                                  "The file %1 ends before its calendar does: it may have been cut "
                                  "short. Nothing was imported.")
                                  .arg(m_fileText));
    // For example, a file whose content is only whitespace gets this far with no calendar found.
    if (m_outlines.isEmpty())
        throw ExchangeFailure(QCoreApplication::translate(
                                  "Exchange",
                                  "The file %1 is not an iCalendar file: it holds no calendar. "
                                  "Nothing was imported.")
                                  .arg(m_fileText));
    // Files that are not UTF-8 come from older Windows programs, in their code page.
    m_windows1252 = !splitter.validUtf8();
}

// This is the second pass, and it needs open() or openText() to have scanned first. The device is
// read again from the start. Every component except VTIMEZONE is parsed and read. The sink is
// called after each partSize components, and once more at the end, even if that part is empty.
// With partSize 100, 250 components give parts of 100, 100 and 50.
void CalendarReader::readParts(const std::function<void(IncomingCalendar&)>& sink)
{
    m_incoming = {};
    m_incoming.readAsWindows1252 = m_windows1252;
    m_additions = 0;
    m_device->seek(0);
    const qint64 total = m_device->size();
    TaskProgress* progress = m_options.progress;
    ComponentSplitter splitter(*m_device, kMaxPieceBytes, m_fileText, m_windows1252);
    int calendar = -1;
    int inPart = 0;
    // A zero or negative partSize is treated as 1.
    const int partSize = std::max(1, m_options.partSize);
    for (;;) {
        const ComponentSplitter::Piece piece = splitter.next();
        if (progress) {
            progress->check();
            progress->report(kScanned, kRead, splitter.bytesRead(), total);
        }
        if (piece == ComponentSplitter::Piece::Done)
            break;
        if (piece != ComponentSplitter::Piece::Component)
            continue;
        // The calendar's zones and overrides must be built before its first component is read.
        if (splitter.calendar() != calendar) {
            calendar = splitter.calendar();
            startCalendar(calendar);
        }
        // Zones are already in the calendar, having come from the outline.
        if (splitter.name() == "VTIMEZONE")
            continue;
        IcalComponentPtr component(UnknownComponents::parse(splitter.text()));
        // A component that does not parse is skipped without a remark.
        if (!component)
            continue;
        // Inside its calendar, as where the file has it.
        icalcomponent_add_component(m_calendar.get(), component.get());
        // component owns the parsed event and frees it when it goes out of scope. It must
        // therefore be taken out of the calendar on every path, or the calendar would keep a freed
        // child.
        try {
            readComponent(component.get());
        } catch (...) {
            icalcomponent_remove_component(m_calendar.get(), component.get());
            throw;
        }
        icalcomponent_remove_component(m_calendar.get(), component.get());
        if (++inPart >= partSize) {
            sink(m_incoming);
            takeNextPart(m_incoming);
            inPart = 0;
        }
    }
    // The last call hands on whatever is left, so every component reaches the sink.
    sink(m_incoming);
    takeNextPart(m_incoming);
    m_times.reset();
    m_overrides.clear();
    m_calendar.reset();
}

// Rebuilds the calendar from its head lines, its zones and a closing line, so that times can be
// resolved against its zones. If that text does not parse, an empty VCALENDAR is used. The outline
// is taken out of m_outlines, so each calendar's scan is used once. The overrides parsed here are
// added to m_calendar, which then owns them, and they are freed with it.
void CalendarReader::startCalendar(int calendar)
{
    m_times.reset();
    m_overrides.clear();
    m_replaced.clear();
    Outline outline = std::exchange(m_outlines[calendar], Outline());
    QByteArray text = outline.head;
    for (const QByteArray& zone : outline.zones)
        text += zone;
    // The head was kept without its END line, so the calendar is closed here.
    text += "END:VCALENDAR\r\n";
    if (m_windows1252) {
        // The outline was kept as the file has it.
        text = fromWindows1252(text).toUtf8();
        for (QByteArray& override : outline.overrides)
            override = fromWindows1252(override).toUtf8();
    }
    m_calendar.reset(UnknownComponents::parse(text));
    if (!m_calendar)
        m_calendar.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    // CalendarTimes adds its remarks to m_incoming.remarks, so they go out with the part being
    // read.
    m_times = std::make_unique<CalendarTimes>(m_calendar.get(), m_options, m_incoming.remarks);
    CalendarTimes& times = *m_times;

    m_zoneTexts.clear();
    for (icalcomponent* zone =
             icalcomponent_get_first_component(m_calendar.get(), ICAL_VTIMEZONE_COMPONENT);
         zone;
         zone = icalcomponent_get_next_component(m_calendar.get(), ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
        // When several zones share one TZID, the first one's text is kept.
        if (name && !m_zoneTexts.contains(QString::fromUtf8(name)))
            m_zoneTexts.insert(QString::fromUtf8(name), QString::fromUtf8(takeIcalString(
                                                            icalcomponent_as_ical_string_r(zone))));
    }

    // Components that replace one occurrence of a repeating event, by UID: the marks of the
    // occurrences they replace, and the components themselves (held by the calendar). The UIDs
    // of repeating timed events, which are kept whole with those components.
    for (const QByteArray& overrideText : std::as_const(outline.overrides)) {
        // Ownership passes to m_calendar at the next step. An override whose RECURRENCE-ID yields
        // no moment stays in the calendar but is not listed.
        icalcomponent* event = UnknownComponents::parse(overrideText);
        if (!event)
            continue;
        icalcomponent_add_component(m_calendar.get(), event);
        const QString uid = textOf(icalcomponent_get_first_property(event, ICAL_UID_PROPERTY));
        if (const std::optional<IcalMoment> id =
                times.moment(icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))) {
            // The marks of replaced occurrences are passed to Recurrence::expand for that UID.
            // m_overrides gives readSeries the components themselves.
            m_replaced[uid].insert(times.mark(*id));
            m_overrides[uid].append(event);
        }
    }
    m_seriesUids.clear();
    for (const QByteArray& uid : std::as_const(outline.seriesUids))
        m_seriesUids.insert(m_windows1252 ? fromWindows1252(uid) : QString::fromUtf8(uid));
}

// VEVENT and VJOURNAL are read. VTIMEZONE is ignored. Any other kind gets a NotKept remark made of
// its kind name and its title, such as "VTODO Buy milk", or "X-" if the kind has no name.
void CalendarReader::readComponent(icalcomponent* component)
{
    CalendarTimes& times = *m_times;
    switch (icalcomponent_isa(component)) {
    case ICAL_VEVENT_COMPONENT:
        readEvent(component, times, m_replaced);
        break;
    case ICAL_VJOURNAL_COMPONENT:
        readJournal(component, times);
        break;
    case ICAL_VTIMEZONE_COMPONENT:
        break;
    default: {
        const char* kind = icalcomponent_kind_to_string(icalcomponent_isa(component));
        const QString title =
            textOf(icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY));
        remark(Kind::NotKept, QString::fromUtf8(kind ? kind : "X-") +
                                  (title.isEmpty() ? QString() : u' ' + title));
        break;
    }
    }
}

// A start is required. The end comes from DTEND if there is one, else from DURATION added to the
// start, else from the default. An all-day event from 20240102 to 20240105 lasts 3 days. An end
// before the start gives 0 seconds, or 1 day for all-day. A DTEND that yields no moment counts as
// an invalid date.
std::optional<CalendarReader::EventTimes>
CalendarReader::eventTimes(icalcomponent* event, CalendarTimes& times, const QString& title)
{
    EventTimes result;
    icalproperty* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    const std::optional<IcalMoment> start = times.moment(dtstart);
    if (!start) {
        remark(Kind::NoStart, itemText(title, QDate()));
        return std::nullopt;
    }
    result.start = *start;
    const std::optional<QDateTime> localStart = times.local(*start);
    if (!localStart) {
        remark(Kind::InvalidDate, itemText(title, CalendarTimes::writtenText(*start)));
        return std::nullopt;
    }
    result.localStart = *localStart;

    std::optional<IcalMoment> end;
    if (icalproperty* dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        end = times.moment(dtend);
    } else if (icalproperty* duration =
                   icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        // The duration is added to the start's written time, and the start's zone is kept.
        end = *start;
        end->time = icaltime_add(start->time, icalproperty_get_duration(duration));
    } else {
        // Without an end a timed event takes no time and an all-day event takes its day.
        end = *start;
        if (start->isDate())
            icaltime_adjust(&end->time, 1, 0, 0, 0);
    }
    const std::optional<QDateTime> localEnd = end ? times.local(*end) : std::nullopt;
    if (!localEnd) {
        remark(Kind::InvalidDate, itemText(title, localStart->date()));
        return std::nullopt;
    }
    if (start->isDate())
        result.days = std::max<qint64>(1, localStart->date().daysTo(localEnd->date()));
    else
        result.seconds = std::max<qint64>(0, localStart->secsTo(*localEnd));
    return result;
}

// The paths run in order. A cancelled event becomes a series cancellation, a single cancellation
// or a remark. An override of a kept series is left to readSeries. A kept series goes to
// readSeries. A single all-day event with a UID is kept whole. Any other single event or override
// is placed directly. A repeating event without a kept series is expanded within the window into
// single entries.
void CalendarReader::readEvent(icalcomponent* event, CalendarTimes& times,
                               const QHash<QString, QSet<QString>>& replaced)
{
    const QString title = textOf(icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY));
    const QString uid = textOf(icalcomponent_get_first_property(event, ICAL_UID_PROPERTY));
    const bool ofSeries = m_seriesUids.contains(uid);
    const bool isOverride = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    if (isCancelled(event)) {
        const std::optional<IcalMoment> start =
            times.moment(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
        const QString name = itemText(title, start ? wallDate(*start) : QDate());
        // A repeating event called off takes back what an earlier import of it added.
        if (ofSeries && !isOverride) {
            IncomingSeries series;
            series.uid = uid;
            series.component =
                QString::fromUtf8(takeIcalString(icalcomponent_as_ical_string_r(event)));
            series.version = ItemVersion::of(event);
            series.cancelled = true;
            series.name = name;
            m_incoming.series.append(series);
            return;
        }
        // A single event called off may take back what an earlier import of it added.
        if (!uid.isEmpty() &&
            !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) &&
            !Recurrence::repeats(event)) {
            m_incoming.cancellations.append({uid,
                                             QString::fromUtf8(UnknownComponents::textOf(event)),
                                             ItemVersion::of(event), name});
            return;
        }
        remark(Kind::Cancelled, name);
        return;
    }
    // An occurrence another component of a kept series replaces is taken with that series.
    if (ofSeries && isOverride)
        return;
    const std::optional<EventTimes> when = eventTimes(event, times, title);
    if (!when)
        return;
    if (ofSeries) {
        readSeries(event, times, *when, uid, title, replaced.value(uid));
        return;
    }

    // An event without a UID is known again by its start and title.
    const QString base = uid.isEmpty() ? IncomingAppointment::kWithoutUid.toString() +
                                             times.mark(when->start) + u'|' + title
                                       : uid;
    const std::optional<IcalMoment> recurrenceId =
        times.moment(icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY));
    // A single all-day event with a UID is kept whole; what all-day series, overrides and
    // events without a UID hold beyond what the diary shows is told as not kept.
    if (!recurrenceId && !Recurrence::repeats(event) && when->start.isDate() && !uid.isEmpty()) {
        keepAllDay(event, uid, title, when->localStart.date(), when->days);
        return;
    }
    // Overrides, all-day events, and repeating events that are not kept whole do not keep their
    // unshown properties. They are only counted as not kept.
    if (recurrenceId || when->start.isDate() || Recurrence::repeats(event)) {
        bool parseErrors = false;
        m_incoming.notKept += unshownOf(event, parseErrors);
    }

    if (recurrenceId || !Recurrence::repeats(event)) {
        if (when->start.isDate()) {
            placeAllDay(event, title, when->localStart.date(), when->days);
            return;
        }
        // An override's identity appends the mark of the occurrence it replaces. Only a single
        // event gets the UID key and, through single, its kept item.
        const QString identity = recurrenceId ? base + u'|' + times.mark(*recurrenceId) : base;
        placeTimed(event, identity, recurrenceId ? std::nullopt : keyOfUid(uid), title,
                   when->localStart, when->seconds, !recurrenceId);
        return;
    }

    // Series without a UID are not kept whole: their occurrences in the window are taken as
    // single events.
    const DayRange window = seriesWindow(m_options.today, m_options.showUntil);
    // Occurrences named in replaced are passed to expand, as are the cap on occurrences and the
    // window of days.
    const Recurrence::Occurrences occurrences = Recurrence::expand(
        event, when->start, times, replaced.value(uid), m_options.maxOccurrences, window);
    if (occurrences.unreadable)
        remark(Kind::RepeatUnreadable, itemText(title, when->localStart.date()));
    bool anyInYears = false;
    QDate lastDay;
    for (const IcalMoment& start : occurrences.starts) {
        const std::optional<QDateTime> local = times.local(start);
        // An occurrence that cannot be made local, or whose local day falls outside the window, is
        // dropped.
        if (!local || !window.contains(local->date()))
            continue;
        anyInYears = true;
        lastDay = local->date();
        if (start.isDate())
            placeAllDay(event, title, local->date(), when->days);
        else
            placeTimed(event, base + u'|' + times.mark(start), std::nullopt, title, *local,
                       when->seconds, false);
    }
    if (!anyInYears)
        remark(Kind::OutsideYears, itemText(title, when->localStart.date()));
    // The count covers all the starts that expand returned. The day is the last one placed inside
    // the window.
    if (occurrences.limited)
        remark(Kind::RepeatLimited,
               QCoreApplication::translate("Exchange", "%1: the first %2, up to %3")
                   .arg(title.isEmpty() ? QCoreApplication::translate("Exchange", "(no title)")
                                        : title)
                   .arg(occurrences.starts.size())
                   .arg(datetext::dayText(lastDay)));
}

// Builds one IncomingSeries that holds the master's text, the zones it and its overrides name,
// every override with its mark, and the window. Occurrences inside the window become timed
// appointments or all-day lines. The series is kept even when none of them falls in the window.
void CalendarReader::readSeries(icalcomponent* event, CalendarTimes& times, const EventTimes& when,
                                const QString& uid, const QString& title,
                                const QSet<QString>& replaced)
{
    const DayRange window = seriesWindow(m_options.today, m_options.showUntil);
    IncomingSeries series;
    series.uid = uid;
    series.name = itemText(title, when.localStart.date());
    series.version = ItemVersion::of(event);
    series.allDay = when.start.isDate();
    series.from = window.from;
    series.to = window.to;
    bool parseErrors = false;
    // Unshown counts come from the master and, below, from each of its overrides.
    series.kept = unshownOf(event, parseErrors);
    series.component = componentText(event, parseErrors);
    QStringList zones;
    addZonesOf(event, zones);

    // The overrides are kept whatever their day; those in the window are occurrences.
    for (icalcomponent* override : m_overrides.value(uid)) {
        const std::optional<IcalMoment> id =
            times.moment(icalcomponent_get_first_property(override, ICAL_RECURRENCEID_PROPERTY));
        if (!id)
            continue;
        bool overrideErrors = false;
        series.kept += unshownOf(override, overrideErrors);
        // Every override is kept with its mark and text, whether it is cancelled or falls outside
        // the window.
        series.overrides.append({times.mark(*id), componentText(override, overrideErrors)});
        addZonesOf(override, zones);
        if (isCancelled(override))
            continue;
        const QString overrideTitle =
            textOf(icalcomponent_get_first_property(override, ICAL_SUMMARY_PROPERTY));
        const std::optional<EventTimes> moved = eventTimes(override, times, overrideTitle);
        // An all-day override of an all-day series adds its days under the original occurrence's
        // mark.
        if (moved && series.allDay && moved->start.isDate()) {
            addSeriesDays(series, override, times.mark(*id), overrideTitle,
                          moved->localStart.date(), moved->days, window);
            continue;
        }
        // An occurrence of an all-day event given a time, or of a timed one made all-day, is
        // kept with the series and written back, but not shown.
        if (!moved || series.allDay || moved->start.isDate() ||
            !window.contains(moved->localStart.date()))
            continue;
        // The identity and the value text come from the replaced occurrence, not the moved start.
        // An export can then name the occurrence by its RECURRENCE-ID.
        if (std::optional<IncomingAppointment> appointment =
                timedAppointment(override, uid + u'|' + times.mark(*id), std::nullopt,
                                 overrideTitle, moved->localStart, moved->seconds))
            series.occurrences.append({times.mark(*id), valueText(*id), *appointment});
    }
    // addZonesOf adds each zone text only once, so joining gives each needed VTIMEZONE exactly
    // once.
    series.zones = zones.join(QString());

    // The replaced marks are skipped here, so a moved occurrence is not shown both at its old time
    // and its new one.
    const Recurrence::Occurrences occurrences =
        Recurrence::expand(event, when.start, times, replaced, m_options.maxOccurrences, window);
    if (occurrences.unreadable)
        remark(Kind::RepeatUnreadable, itemText(title, when.localStart.date()));
    QDate lastDay;
    for (const IcalMoment& start : occurrences.starts) {
        const std::optional<QDateTime> local = times.local(start);
        if (!local || !window.contains(local->date()))
            continue;
        lastDay = local->date();
        if (series.allDay) {
            addSeriesDays(series, event, times.mark(start), title, local->date(), when.days,
                          window);
            continue;
        }
        // timedAppointment gives nothing for a day outside the diary's years, and it has already
        // remarked on it.
        if (std::optional<IncomingAppointment> appointment = timedAppointment(
                event, uid + u'|' + times.mark(start), std::nullopt, title, *local, when.seconds))
            series.occurrences.append({times.mark(start), valueText(start), *appointment});
    }
    if (occurrences.limited)
        remark(Kind::RepeatLimited,
               QCoreApplication::translate("Exchange", "%1: the first %2, up to %3")
                   .arg(title.isEmpty() ? QCoreApplication::translate("Exchange", "(no title)")
                                        : title)
                   .arg(occurrences.starts.size())
                   .arg(datetext::dayText(lastDay)));
    // Kept all the same: the window moves on with today, and an export writes it back.
    if (series.occurrences.isEmpty() && series.days.isEmpty())
        remark(Kind::OutsideWindow, series.name);
    m_incoming.series.append(series);
}

// Each day of the occurrence that lies inside the window gets an entry, even with an empty line,
// so that its category is still carried. Only entries with text count as additions. A three-day
// occurrence starting on the window's last day gives one entry.
void CalendarReader::addSeriesDays(IncomingSeries& series, icalcomponent* component,
                                   const QString& recurrenceId, const QString& title, QDate first,
                                   int days, const DayRange& window)
{
    const QString line = plainLines(title);
    const QString category = categoryOf(component);
    for (int i = 0; i < days; ++i) {
        const QDate day = first.addDays(i);
        if (!window.contains(day))
            continue;
        if (!line.isEmpty())
            countAddition();
        series.days.append({recurrenceId, day, line, category});
    }
}

// Each day within the diary's years gets the title as a note, if there is one, and its category.
// With no such day there is an OutsideYears remark. With days but no title there is a
// NothingToImport remark, even if a category was added.
void CalendarReader::placeAllDay(icalcomponent* event, const QString& title, QDate first, int days)
{
    bool anyInYears = false;
    for (int i = 0; i < days; ++i) {
        const QDate day = first.addDays(i);
        if (!inYears(day))
            continue;
        anyInYears = true;
        if (!title.isEmpty()) {
            countAddition();
            m_incoming.notes.append({day, plainLines(title)});
        }
        addCategory(event, day);
    }
    if (!anyInYears)
        remark(Kind::OutsideYears, itemText(title, first));
    else if (title.isEmpty())
        remark(Kind::NothingToImport, itemText(title, first));
}

// Like placeAllDay, but the days and the event's full text go into one IncomingAllDay so that it
// can be written back whole. Days outside the years are dropped. If none remain, only a remark is
// left and nothing is kept.
void CalendarReader::keepAllDay(icalcomponent* event, const QString& uid, const QString& title,
                                QDate first, int days)
{
    IncomingAllDay allDay;
    allDay.name = itemText(title, first);
    allDay.line = plainLines(title);
    allDay.category = categoryOf(event);
    for (int i = 0; i < days; ++i) {
        const QDate day = first.addDays(i);
        if (!inYears(day))
            continue;
        if (!title.isEmpty())
            countAddition();
        allDay.days.append(day);
    }
    if (allDay.days.isEmpty()) {
        remark(Kind::OutsideYears, allDay.name);
        return;
    }
    if (title.isEmpty())
        remark(Kind::NothingToImport, allDay.name);
    IncomingItem& item = allDay.item;
    item.uid = uid;
    item.version = ItemVersion::of(event);
    bool parseErrors = false;
    item.kept = unshownOf(event, parseErrors);
    item.component = componentText(event, parseErrors);
    QStringList zones;
    addZonesOf(event, zones);
    item.zones = zones.join(QString());
    m_incoming.allDay.append(allDay);
}

void CalendarReader::placeTimed(icalcomponent* event, const QString& identity,
                                const std::optional<QString>& key, const QString& title,
                                const QDateTime& start, qint64 seconds, bool single)
{
    std::optional<IncomingAppointment> appointment =
        timedAppointment(event, identity, key, title, start, seconds);
    if (!appointment)
        return;
    // itemOf may give nothing, and then the appointment carries no kept item.
    if (single)
        appointment->item = itemOf(event);
    m_incoming.appointments.append(*appointment);
}

// The day must be within the diary's years. An end on a later day is clamped to 23:59: a start at
// 22:00 lasting three hours ends at 23:59 and gets a CutAtMidnight remark. There is no remark when
// the end compares equal to 00:00 UTC of the next day. The category is added and the addition
// counted before returning.
std::optional<IncomingAppointment>
CalendarReader::timedAppointment(icalcomponent* event, const QString& identity,
                                 const std::optional<QString>& key, const QString& title,
                                 const QDateTime& start, qint64 seconds)
{
    const QDate day = start.date();
    if (!inYears(day)) {
        remark(Kind::OutsideYears, itemText(title, day));
        return std::nullopt;
    }
    const QDateTime end = start.addSecs(seconds);
    QTime endTime = end.time();
    if (end.date() != day) {
        // The day view has no time past 23:59: an event that runs into the next day ends there.
        endTime = QTime(23, 59);
        if (end != QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC))
            remark(Kind::CutAtMidnight, itemText(title, day));
    }
    countAddition();
    addCategory(event, day);
    return IncomingAppointment{identity, key, day, start.time(), endTime, title, std::nullopt};
}

// For each TZID parameter on any property, the zone text is appended once. A TZID with no
// VTIMEZONE in this calendar looks up an empty text and is skipped.
void CalendarReader::addZonesOf(icalcomponent* event, QStringList& zones) const
{
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY);
         property; property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        for (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
             tzid; tzid = icalproperty_get_next_parameter(property, ICAL_TZID_PARAMETER)) {
            const char* name = icalparameter_get_tzid(tzid);
            const QString zone = m_zoneTexts.value(QString::fromUtf8(name ? name : ""));
            if (!zone.isEmpty() && !zones.contains(zone))
                zones.append(zone);
        }
    }
}

// An event from this program's export, or one with no UID, gives nothing unless it has unshown
// properties. A foreign UID is always kept, even with nothing unshown, so a later import can
// recognise it.
std::optional<IncomingItem> CalendarReader::itemOf(icalcomponent* event) const
{
    const QString uid = textOf(icalcomponent_get_first_property(event, ICAL_UID_PROPERTY));
    IncomingItem item;
    item.uid = uid;
    item.version = ItemVersion::of(event);
    bool parseErrors = false;
    const KeptProperties& kept = item.kept = unshownOf(event, parseErrors);
    QStringList zones;
    addZonesOf(event, zones);
    // The program's own events, and events without a UID, are kept only for what the diary
    // cannot show; a foreign UID is worth keeping by itself.
    if ((uid.isEmpty() || isOwnUid(uid)) && !kept.any())
        return std::nullopt;

    item.component = componentText(event, parseErrors);
    // An event that names one zone shares that zone's text with every other event naming it.
    item.zones = zones.size() == 1 ? zones.front() : zones.join(QString());
    return item;
}

void CalendarReader::readJournal(icalcomponent* journal, CalendarTimes& times)
{
    const QString title = textOf(icalcomponent_get_first_property(journal, ICAL_SUMMARY_PROPERTY));
    QStringList parts;
    for (icalproperty* description =
             icalcomponent_get_first_property(journal, ICAL_DESCRIPTION_PROPERTY);
         description;
         description = icalcomponent_get_next_property(journal, ICAL_DESCRIPTION_PROPERTY))
        parts.append(textOf(description));
    // The title comes first unless a description repeats it. SUMMARY "Trip" with DESCRIPTION
    // "Rain" gives "Trip\nRain". SUMMARY "Walk" with DESCRIPTION "Walk" gives "Walk".
    if (!title.isEmpty() && !parts.contains(title))
        parts.prepend(title);
    parts.removeAll(QString());
    const QString text = plainLines(parts.join(u'\n'));
    // A journal entry often has no title: a remark names it by the start of its text.
    const QString name = title.isEmpty() ? text.section(u'\n', 0, 0).left(kNameLength) : title;

    const std::optional<IcalMoment> start =
        times.moment(icalcomponent_get_first_property(journal, ICAL_DTSTART_PROPERTY));
    // A journal entry from another program is kept whole; the diary's own are its days' notes.
    const QString uid = textOf(icalcomponent_get_first_property(journal, ICAL_UID_PROPERTY));
    // An entry is kept whole when it has a UID, that UID is not one of this program's note UIDs,
    // and it neither repeats nor replaces an occurrence.
    const bool keptWhole = !uid.isEmpty() && !isOwnNoteUid(uid) &&
                           !icalcomponent_get_first_property(journal, ICAL_RECURRENCEID_PROPERTY) &&
                           !Recurrence::repeats(journal);
    if (icalcomponent_get_status(journal) == ICAL_STATUS_CANCELLED) {
        const QString cancelled = itemText(name, start ? wallDate(*start) : QDate());
        // One kept before may be taken back.
        if (keptWhole)
            m_incoming.cancellations.append({uid,
                                             QString::fromUtf8(UnknownComponents::textOf(journal)),
                                             ItemVersion::of(journal), cancelled});
        else
            remark(Kind::Cancelled, cancelled);
        return;
    }
    // Every later step places the entry on a day, so an entry with no readable start is only
    // remarked.
    if (!start) {
        remark(Kind::NoStart, itemText(name, QDate()));
        return;
    }
    const std::optional<QDateTime> local = times.local(*start);
    if (!local) {
        remark(Kind::InvalidDate, itemText(name, CalendarTimes::writtenText(*start)));
        return;
    }
    const QDate day = local->date();
    if (!inYears(day)) {
        remark(Kind::OutsideYears, itemText(name, day));
        return;
    }

    // An entry with neither text nor a category has nothing to show, and is left out.
    if (keptWhole && (!text.isEmpty() || !categoryOf(journal).isEmpty())) {
        IncomingAllDay entry;
        entry.kind = u"VJOURNAL"_s;
        entry.name = itemText(name, day);
        entry.days = {day};
        entry.line = text;
        entry.category = categoryOf(journal);
        if (!text.isEmpty())
            countAddition();
        IncomingItem& item = entry.item;
        item.uid = uid;
        item.version = ItemVersion::of(journal);
        bool parseErrors = false;
        item.kept = unshownOf(journal, parseErrors);
        // Its title and descriptions are the note's text: shown, not merely kept.
        item.kept.descriptions = 0;
        item.component = componentText(journal, parseErrors);
        QStringList zones;
        addZonesOf(journal, zones);
        item.zones = zones.join(QString());
        m_incoming.allDay.append(entry);
        return;
    }

    // Comparing sizes shows whether addCategory added anything. NothingToImport is remarked only
    // when there is neither text nor a category.
    const qsizetype categoriesBefore = m_incoming.categories.size();
    addCategory(journal, day);
    if (!text.isEmpty()) {
        countAddition();
        m_incoming.notes.append({day, text});
    } else if (m_incoming.categories.size() == categoriesBefore) {
        remark(Kind::NothingToImport, itemText(name, day));
    }
}

// The first CATEGORIES property whose trimmed text matches, ignoring case, the name of a category
// that has a colour gives that category's stored text. Otherwise the result is empty, and callers
// add no category.
QString CalendarReader::categoryOf(icalcomponent* component)
{
    for (icalproperty* property =
             icalcomponent_get_first_property(component, ICAL_CATEGORIES_PROPERTY);
         property;
         property = icalcomponent_get_next_property(component, ICAL_CATEGORIES_PROPERTY)) {
        const QString name = textOf(property).trimmed();
        for (const Category& category : kCategories) {
            if (category.hasColour && name.compare(category.nameText(), Qt::CaseInsensitive) == 0)
                return category.storedText();
        }
    }
    return {};
}

void CalendarReader::addCategory(icalcomponent* component, QDate day)
{
    const QString stored = categoryOf(component);
    if (!stored.isEmpty())
        m_incoming.categories.append({day, stored});
}

// The remark joins the part now being read and reaches the sink with it.
void CalendarReader::remark(ImportRemark::Kind kind, const QString& item)
{
    m_incoming.remarks.append({kind, item});
}

// The counter runs across a whole readParts call and is not reset per part. With a limit of 1000,
// the 1001st addition throws and the reading ends. Without a limit nothing is counted.
void CalendarReader::countAddition()
{
    if (m_options.maxNewItems && ++m_additions > *m_options.maxNewItems)
        throw ExchangeFailure(QCoreApplication::translate(
                                  "Exchange",
                                  "The file %1 would add more than %2 appointments and note texts. "
                                  "Nothing was imported.")
                                  .arg(m_fileText)
                                  .arg(*m_options.maxNewItems));
}

} // namespace qm::exchange
