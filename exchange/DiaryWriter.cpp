// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/DiaryWriter.h"

#include "common/DateText.h"
#include "common/TaskProgress.h"
#include "exchange/AppointmentUid.h"
#include "exchange/NoteLines.h"
#include "store/Connection.h"
#include "store/StatementUse.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

namespace
{

// Keys derived from an identity that are looked at for an earlier import of it.
constexpr int kCheckedKeys = 8;
// The bits that tell which keys an import into a diary without appointments wrote (2 MB): with
// a few per cent of them set, nearly every key not written is known free without a look-up.
constexpr std::size_t kWrittenKeyBits = std::size_t(1) << 24;

// The text cut to size characters, the last of them an ellipsis; a surrogate pair stays whole.
QString shortened(const QString& text, int size)
{
    qsizetype end = 0;
    for (int kept = 0; kept < size - 1 && end < text.size(); ++kept)
        end +=
            (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate())
                ? 2
                : 1;
    return text.left(end) + u'…';
}

QString isoDay(QDate day)
{
    return day.toString(Qt::ISODate);
}

QString dayItem(QDate day, const QString& what)
{
    return datetext::dayText(day) + u": "_s + what;
}

// Whether two stored days or times are the same, however each was written.
bool sameDay(const QString& a, const QString& b)
{
    return datetext::parseDay(a) == datetext::parseDay(b);
}
bool sameTime(const QString& a, const QString& b)
{
    return datetext::parseTime(a) == datetext::parseTime(b);
}

// Whether the user has left an item's appointment as the import wrote it.
bool asImported(const ItemStore::Item& item, const QString& day, const QString& begin,
                const QString& end, const QString& text)
{
    return sameDay(day, item.day) && sameTime(begin, item.begin) && sameTime(end, item.end) &&
           text == item.summary;
}

} // namespace

DiaryWriter::DiaryWriter(const DiaryFile& file) : m_file(file), m_items(file.connection())
{
    const DiaryFile::Appoint& a = file.appoint();
    m_selectKey = u"SELECT %1 FROM %2 WHERE %3 = ?1"_s.arg(a.date, a.table, a.key);
    m_insertAppointment = u"INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?1, ?2, ?3, ?4, ?5)"_s.arg(
        a.table, a.date, a.beginTime, a.endTime, a.desc, a.key);
    m_selectRow =
        u"SELECT rowid, %1, %2, %3, %4 FROM %5 WHERE %6 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
            a.date, a.beginTime, a.endTime, a.desc, a.table, a.key);
    m_updateAppointment =
        u"UPDATE %1 SET %2 = ?2, %3 = ?3, %4 = ?4, %5 = ?5 WHERE rowid = ?1"_s.arg(
            a.table, a.date, a.beginTime, a.endTime, a.desc);
    m_deleteAppointment = u"DELETE FROM %1 WHERE rowid = ?1"_s.arg(a.table);
    m_selectOnDay = u"SELECT %1, %2, %3 FROM %4 WHERE %5 = ?1"_s.arg(a.beginTime, a.endTime, a.desc,
                                                                     a.table, a.date);
    const DiaryFile::Master& m = file.master();
    m_selectDay = u"SELECT rowid, %1, %2 FROM %3 WHERE %4 = ?1 ORDER BY rowid LIMIT 1"_s.arg(
        m.notes, m.styleSet, m.table, m.date);
    m_insertNote = u"INSERT INTO %1 (%2, %3) VALUES (?1, ?2)"_s.arg(m.table, m.date, m.notes);
    m_insertCategory =
        u"INSERT INTO %1 (%2, %3) VALUES (?1, ?2)"_s.arg(m.table, m.date, m.styleSet);
    m_updateNote = u"UPDATE %1 SET %2 = ?2 WHERE rowid = ?1"_s.arg(m.table, m.notes);
    m_updateCategory = u"UPDATE %1 SET %2 = ?2 WHERE rowid = ?1"_s.arg(m.table, m.styleSet);
}

void DiaryWriter::add(const IncomingCalendar& incoming, ImportSummary& summary,
                      TaskProgress* progress)
{
    IncomingCalendar part = incoming;
    part.remarks.clear();
    const int half = TaskProgress::kWhole / 2;
    // The appointments take their share of the second half, the rest what remains of it.
    const qint64 appointments = part.appointments.size();
    qint64 count = appointments + part.allDay.size() + part.cancellations.size() +
                   part.notes.size() + part.categories.size();
    for (const IncomingSeries& series : part.series)
        count += series.occurrences.size() + 1;
    qint64 done = 0;
    for (const IncomingAppointment& appointment : std::as_const(part.appointments)) {
        if (progress) {
            progress->check();
            progress->report(half, TaskProgress::kWhole, done++, count);
        }
        addAppointment(appointment, summary);
    }
    part.appointments.clear();
    addPart(part, summary, nullptr);
    finish(summary, progress,
           count > 0 ? half + int(qint64(TaskProgress::kWhole - half) * appointments / count)
                     : half);
}

void DiaryWriter::addPart(IncomingCalendar& part, ImportSummary& summary, TaskProgress* progress)
{
    for (const IncomingAppointment& appointment : std::as_const(part.appointments)) {
        if (progress)
            progress->check();
        addAppointment(appointment, summary);
    }
    const auto wait = [](auto& waiting, auto& list) {
        if (waiting.isEmpty())
            waiting = std::move(list);
        else
            waiting.append(std::move(list));
    };
    wait(m_waiting.allDay, part.allDay);
    wait(m_waiting.cancellations, part.cancellations);
    wait(m_waiting.series, part.series);
    wait(m_waiting.notes, part.notes);
    wait(m_waiting.categories, part.categories);
}

void DiaryWriter::finish(ImportSummary& summary, TaskProgress* progress, int first)
{
    const IncomingCalendar incoming = std::exchange(m_waiting, IncomingCalendar());
    qint64 count = incoming.allDay.size() + incoming.cancellations.size() + incoming.notes.size() +
                   incoming.categories.size();
    for (const IncomingSeries& series : incoming.series)
        count += series.occurrences.size() + 1;
    qint64 done = 0;
    const auto step = [&] {
        if (!progress)
            return;
        progress->check();
        progress->report(first, TaskProgress::kWhole, done++, count);
    };
    for (const IncomingAllDay& allDay : incoming.allDay) {
        step();
        addAllDay(allDay, summary);
    }
    for (const IncomingCancellation& cancellation : incoming.cancellations) {
        step();
        cancel(cancellation, summary);
    }
    for (const IncomingSeries& series : incoming.series) {
        step();
        done += series.occurrences.size();
        if (series.cancelled)
            cancelSeries(series, summary);
        else
            addSeries(series, summary);
    }
    for (const IncomingNote& note : incoming.notes) {
        step();
        addNote(note, summary);
    }
    for (const IncomingCategory& category : incoming.categories) {
        step();
        setCategory(category, summary);
    }
    for (const auto& [id, day] : std::exchange(m_keptItems, {})) {
        const std::optional<DayRow> row = dayRow(day);
        m_items.setDayCategory(id, row ? row->styleSet : QString());
    }
    // The days of repeating all-day events as this import leaves them, the journal entries and
    // other events of the file written too.
    for (const auto& [id, day] : std::exchange(m_seriesDays, {})) {
        const std::optional<DayRow> row = dayRow(day);
        m_items.setDayLineState(id, isoDay(day), row ? row->notes : QString(),
                                row ? row->styleSet : QString());
    }
}

bool DiaryWriter::hadAppointments()
{
    if (!m_hadAppointments) {
        store::StatementUse any(m_file.connection().prepared(
            u"SELECT EXISTS (SELECT 1 FROM %1)"_s.arg(m_file.appoint().table)));
        m_hadAppointments = any->step() && any->integer(0) != 0;
        if (!*m_hadAppointments) {
            m_writtenKeys.assign(kWrittenKeyBits / 64, 0);
            m_writtenIdentities.assign(kWrittenKeyBits / 64, 0);
        }
    }
    return *m_hadAppointments;
}

namespace
{

bool isSet(const std::vector<quint64>& bits, const QString& text)
{
    const std::size_t bit = qHash(text) % kWrittenKeyBits;
    return (bits[bit / 64] >> (bit % 64)) & 1;
}

void set(std::vector<quint64>& bits, const QString& text)
{
    const std::size_t bit = qHash(text) % kWrittenKeyBits;
    bits[bit / 64] |= quint64(1) << (bit % 64);
}

} // namespace

bool DiaryWriter::mayCarry(const QString& key)
{
    return hadAppointments() || isSet(m_writtenKeys, key);
}

bool DiaryWriter::mayHaveWritten(const QString& identity)
{
    return hadAppointments() || isSet(m_writtenIdentities, identity);
}

void DiaryWriter::wroteKey(const QString& key, const QString& identity)
{
    if (m_writtenKeys.empty())
        return;
    set(m_writtenKeys, key);
    set(m_writtenIdentities, identity);
}

DiaryWriter::KeyUse DiaryWriter::keyUse(const QString& key, QDate day)
{
    if (!mayCarry(key))
        return KeyUse::Free;
    store::StatementUse select(m_file.connection().prepared(m_selectKey));
    select->bind(1, key);
    KeyUse use = KeyUse::Free;
    while (select->step()) {
        if (datetext::parseDay(select->text(0)) == day)
            return KeyUse::SameDay;
        use = KeyUse::OtherDay;
    }
    return use;
}

std::optional<DiaryWriter::AppointmentRow> DiaryWriter::appointmentRow(const QString& key) const
{
    if (key.isEmpty())
        return std::nullopt;
    store::StatementUse select(m_file.connection().prepared(m_selectRow));
    select->bind(1, key);
    if (!select->step())
        return std::nullopt;
    return AppointmentRow{select->integer(0), select->text(1), select->text(2), select->text(3),
                          select->text(4)};
}

bool DiaryWriter::onItsDayAlready(const IncomingAppointment& appointment) const
{
    const QString text = fitted(appointment.text);
    store::StatementUse select(m_file.connection().prepared(m_selectOnDay));
    select->bind(1, datetext::dayText(appointment.day));
    while (select->step()) {
        if (sameTime(select->text(0), datetext::timeText(appointment.begin)) &&
            sameTime(select->text(1), datetext::timeText(appointment.end)) &&
            select->text(2) == text)
            return true;
    }
    return false;
}

void DiaryWriter::addAppointment(const IncomingAppointment& appointment, ImportSummary& summary)
{
    std::optional<ItemStore::Item> known;
    // The user changed the appointment of an earlier version: a new one is added beside it.
    bool besideChanged = false;
    // A UID met twice in one file is taken as if the second copy came in a file of its own: the
    // item the first copy became is known, and the second is the same event again, or a later
    // version of it.
    if (appointment.item)
        known = m_items.find(appointment.item->uid, QString());
    if (known) {
        const bool newer =
            appointment.item->version.isNewerThan(ItemVersion::ofText(known->component));
        // An all-day event of the diary that a later version gives a time: its lines give way to
        // the appointment.
        if (const QList<ItemStore::DayLine> links = m_items.dayLines(known->id); !links.isEmpty()) {
            if (!newer) {
                summary.remark({ImportRemark::Kind::AlreadyInDiary,
                                dayItem(appointment.day, appointment.text)});
                return;
            }
            // The appointment is added below, under the same item.
            cancelAllDay(links, summary);
            m_items.removeDayLines(known->id);
        } else if (const std::optional<AppointmentRow> row =
                       appointmentRow(known->appointmentKey)) {
            if (!newer) {
                summary.remark({ImportRemark::Kind::AlreadyInDiary,
                                dayItem(appointment.day, appointment.text)});
                return;
            }
            if (asImported(*known, row->day, row->begin, row->end, row->text)) {
                updateAppointment(appointment, *known, *row, summary);
                return;
            }
            // The user's change, come back (the diary's own export of it, or the same change
            // made elsewhere): the later version is kept with the appointment as it is.
            const QString text = fitted(appointment.text);
            if (sameDay(row->day, datetext::dayText(appointment.day)) &&
                sameTime(row->begin, datetext::timeText(appointment.begin)) &&
                sameTime(row->end, datetext::timeText(appointment.end)) && row->text == text) {
                summary.remark({ImportRemark::Kind::AlreadyInDiary,
                                dayItem(appointment.day, appointment.text)});
                // What it holds was kept with the appointment already: not told again.
                const KeptProperties keptBefore = summary.kept;
                keepItem(appointment, known->appointmentKey, text, known->id, summary);
                summary.kept = keptBefore;
                return;
            }
            besideChanged = true;
        } else if (known->appointmentKey.isEmpty() && !newer) {
            // Cancelled by a later version than this one.
            summary.remark(
                {ImportRemark::Kind::Cancelled, dayItem(appointment.day, appointment.text)});
            return;
        }
    }

    // An event without a UID that equals an appointment of its day, to the minute and the letter,
    // is that appointment: a program that drops UIDs (calcurse among them) gives the diary's own
    // back so.
    if (appointment.cameWithoutUid() && onItsDayAlready(appointment)) {
        summary.remark(
            {ImportRemark::Kind::AlreadyInDiary, dayItem(appointment.day, appointment.text)});
        return;
    }

    // Every candidate is looked at before a free one is taken: the key an earlier import used
    // need not be the first one free now. The file's own key comes first; each key derived from
    // the identity is made when its turn comes, as the search often ends before. An identity no
    // row of the diary can carry yet (none in a diary that had no appointments, but those this
    // import wrote) takes the first free key, without making the other seven.
    const bool mayBeThere = mayHaveWritten(appointment.identity);
    QString key;
    for (int attempt = appointment.key ? -1 : 0;
         attempt < kCheckedKeys && (mayBeThere || key.isEmpty()); ++attempt) {
        const QString candidate =
            attempt < 0 ? *appointment.key : hashedKey(appointment.identity, attempt);
        switch (keyUse(candidate, appointment.day)) {
        case KeyUse::SameDay:
            // The changed appointment of an earlier version keeps its key.
            if (besideChanged)
                break;
            summary.remark(
                {ImportRemark::Kind::AlreadyInDiary, dayItem(appointment.day, appointment.text)});
            // Imported before the diary kept items: the item joins the row it made then.
            if (appointment.item && !known && !appointment.item->uid.isEmpty())
                keepItem(appointment, candidate, fitted(appointment.text), 0, summary);
            return;
        case KeyUse::Free:
            if (key.isEmpty())
                key = candidate;
            break;
        case KeyUse::OtherDay:
            break;
        }
    }
    for (int attempt = kCheckedKeys; key.isEmpty(); ++attempt) {
        const QString candidate = hashedKey(appointment.identity, attempt);
        if (keyUse(candidate, appointment.day) == KeyUse::Free)
            key = candidate;
    }

    const QString text = fitted(appointment.text);
    if (text != appointment.text)
        summary.remark(
            {ImportRemark::Kind::TitleShortened, dayItem(appointment.day, appointment.text)});
    store::StatementUse insert(m_file.connection().prepared(m_insertAppointment));
    insert->bind(1, datetext::dayText(appointment.day));
    insert->bind(2, datetext::timeText(appointment.begin));
    insert->bind(3, datetext::timeText(appointment.end));
    insert->bind(4, text);
    insert->bind(5, key);
    insert->step();
    wroteKey(key, appointment.identity);
    if (besideChanged)
        summary.remark(
            {ImportRemark::Kind::ChangedInBoth, dayItem(appointment.day, appointment.text)});
    else
        ++summary.appointmentsAdded;
    if (appointment.item)
        keepItem(appointment, key, text, known ? known->id : 0, summary);
}

void DiaryWriter::updateAppointment(const IncomingAppointment& appointment,
                                    const ItemStore::Item& known, const AppointmentRow& row,
                                    ImportSummary& summary)
{
    const QString text = fitted(appointment.text);
    if (text != appointment.text)
        summary.remark(
            {ImportRemark::Kind::TitleShortened, dayItem(appointment.day, appointment.text)});
    store::StatementUse update(m_file.connection().prepared(m_updateAppointment));
    update->bind(1, row.rowid);
    update->bind(2, datetext::dayText(appointment.day));
    update->bind(3, datetext::timeText(appointment.begin));
    update->bind(4, datetext::timeText(appointment.end));
    update->bind(5, text);
    update->step();
    // The category the earlier version gave its day, if the day still has it, gives way to the
    // one the later version names.
    const std::optional<QDate> oldDay = datetext::parseDay(known.day);
    if (oldDay == appointment.day && !known.dayCategory.isEmpty())
        m_replaceableCategories.insert(appointment.day, known.dayCategory);
    ++summary.eventsUpdated;
    keepItem(appointment, known.appointmentKey, text, known.id, summary);
}

void DiaryWriter::cancel(const IncomingCancellation& cancellation, ImportSummary& summary)
{
    std::optional<ItemStore::Item> known = m_items.find(cancellation.uid, QString());
    if (!known || m_keptIds.contains(known->id) ||
        cancellation.version.isOlderThan(ItemVersion::ofText(known->component))) {
        summary.remark({ImportRemark::Kind::Cancelled, cancellation.name});
        return;
    }
    const QList<ItemStore::DayLine> links = m_items.dayLines(known->id);
    const std::optional<AppointmentRow> row =
        links.isEmpty() ? appointmentRow(known->appointmentKey) : std::nullopt;
    if (!links.isEmpty()) {
        cancelAllDay(links, summary);
        m_items.removeDayLines(known->id);
        ++summary.eventsCancelled;
    } else if (row && !asImported(*known, row->day, row->begin, row->end, row->text)) {
        // The user's appointment stays, as one of the diary's own.
        summary.remark({ImportRemark::Kind::CancelledButChanged,
                        dayItem(datetext::parseDay(row->day).value_or(QDate()), row->text)});
    } else if (row) {
        store::StatementUse remove(m_file.connection().prepared(m_deleteAppointment));
        remove->bind(1, row->rowid);
        remove->step();
        ++summary.eventsCancelled;
    } else {
        summary.remark({ImportRemark::Kind::Cancelled, cancellation.name});
    }
    // The item stays, cancelled, so that an earlier version read again does not bring it back.
    known->component = cancellation.component;
    known->zones.clear();
    known->appointmentKey.clear();
    m_items.put(*known);
    m_keptIds.insert(known->id);
}

void DiaryWriter::addSeries(const IncomingSeries& series, ImportSummary& summary)
{
    std::optional<ItemStore::Item> known = m_items.find(series.uid, QString());
    // A UID twice in one file: the first one is taken.
    if (known && m_keptIds.contains(known->id)) {
        summary.remark({ImportRemark::Kind::AlreadyInDiary, series.name});
        return;
    }
    const bool newer = known && series.version.isNewerThan(ItemVersion::ofText(known->component));
    const std::optional<std::pair<QDate, QDate>> days =
        known ? m_items.seriesDays(known->id) : std::nullopt;
    QSet<QString> changedByUser;
    QSet<QString> linked;
    // The days an earlier version (a single all-day event, or a series) gave their lines.
    const QList<ItemStore::DayLine> earlierLines =
        known && newer ? m_items.dayLines(known->id) : QList<ItemStore::DayLine>();
    if (known && !newer) {
        if (!days && known->appointmentKey.isEmpty()) {
            // Cancelled by a later version than this one.
            summary.remark({ImportRemark::Kind::Cancelled, series.name});
            return;
        }
        if (series.version.isOlderThan(ItemVersion::ofText(known->component))) {
            summary.remark({ImportRemark::Kind::AlreadyInDiary, series.name});
            return;
        }
        // The same version again: only occurrences that have no row (or day line) yet are added.
        for (const ItemStore::Occurrence& link : m_items.occurrences(known->id))
            linked.insert(link.recurrenceId);
        for (const ItemStore::DayLine& link : m_items.dayLines(known->id))
            linked.insert(link.recurrenceId);
    } else if (known && days) {
        // A later version: the rows of the earlier one give way, unless the user changed them.
        for (const ItemStore::Occurrence& link : m_items.occurrences(known->id)) {
            const std::optional<AppointmentRow> row = appointmentRow(link.appointmentKey);
            if (row && sameDay(row->day, link.day) && sameTime(row->begin, link.begin) &&
                sameTime(row->end, link.end) && row->text == link.summary) {
                store::StatementUse remove(m_file.connection().prepared(m_deleteAppointment));
                remove->bind(1, row->rowid);
                remove->step();
            } else if (row) {
                // The user's appointment stays, as one of the diary's own, beside the later
                // version.
                changedByUser.insert(link.recurrenceId);
                summary.remark(
                    {ImportRemark::Kind::ChangedInBoth,
                     dayItem(datetext::parseDay(row->day).value_or(QDate()), row->text)});
            }
            m_items.removeOccurrence(known->id, link.recurrenceId);
        }
        ++summary.eventsUpdated;
    }

    qint64 id = known ? known->id : 0;
    if (!known || newer) {
        ItemStore::Item item;
        item.id = id;
        item.uid = series.uid;
        item.component = series.component;
        item.zones = series.zones;
        id = m_items.put(item);
        m_items.removeOverrides(series.uid);
        for (const IncomingOverride& override : series.overrides) {
            ItemStore::Item kept;
            kept.uid = series.uid;
            kept.recurrenceId = override.recurrenceId;
            kept.component = override.component;
            kept.zones = series.zones;
            m_items.put(kept);
        }
        summary.kept += series.kept;
    }
    m_keptIds.insert(id);
    QDate from = series.from, to = series.to;
    if (days && !newer) {
        from = std::min(from, days->first);
        to = std::max(to, days->second);
    }
    m_items.putSeries(id, from, to);

    placeSeriesDays(series, id, linked, earlierLines, newer, summary);
    for (const IncomingOccurrence& occurrence : series.occurrences) {
        if (linked.contains(occurrence.recurrenceId)) {
            summary.remark({ImportRemark::Kind::AlreadyInDiary,
                            dayItem(occurrence.appointment.day, occurrence.appointment.text)});
            continue;
        }
        placeOccurrence(occurrence, id, changedByUser.contains(occurrence.recurrenceId), summary);
    }
    ++summary.seriesKept;
    summary.seriesFrom = series.from;
    summary.seriesTo = series.to;
}

void DiaryWriter::placeSeriesDays(const IncomingSeries& series, qint64 item,
                                  const QSet<QString>& linked,
                                  const QList<ItemStore::DayLine>& earlierLines, bool newer,
                                  ImportSummary& summary)
{
    if (!series.allDay && earlierLines.isEmpty())
        return;
    // The earlier version's lines give way where the notes hold them as it wrote them.
    QHash<QDate, ItemStore::DayLine> earlier;
    for (const ItemStore::DayLine& link : earlierLines)
        earlier.insert(QDate::fromString(link.day, Qt::ISODate), link);
    if (newer)
        m_items.removeDayLines(item);
    QSet<QDate> placedDays;
    for (const IncomingSeriesDay& day : series.days) {
        // One the user took out stays out when the same version comes again.
        if (linked.contains(day.recurrenceId) || placedDays.contains(day.day))
            continue;
        placedDays.insert(day.day);
        const auto old = earlier.constFind(day.day);
        bool placed = false;
        if (old != earlier.cend() && !old->line.isEmpty()) {
            placed =
                rewriteLine(day.day, old->line,
                            day.line.isEmpty() ? std::nullopt : std::optional<QString>(day.line));
            const std::optional<DayRow> row = dayRow(day.day);
            if (!placed && old->line != day.line && !(row && holdsLines(row->notes, day.line)))
                summary.remark({ImportRemark::Kind::ChangedInBoth,
                                dayItem(day.day, day.line.section(u'\n', 0, 0))});
        }
        if (!placed && !day.line.isEmpty())
            addNote({day.day, day.line}, summary);
        if (old != earlier.cend() && !old->givenCategory.isEmpty()) {
            m_replaceableCategories.insert(day.day, old->givenCategory);
            const std::optional<DayRow> row = dayRow(day.day);
            if (day.category.isEmpty() && row && row->styleSet == old->givenCategory)
                setDayCategory(day.day, QString());
        }
        if (!day.category.isEmpty())
            setCategory({day.day, day.category}, summary);
        const std::optional<DayRow> row = dayRow(day.day);
        const QString now = row ? row->styleSet : QString();
        m_items.putDayLine({item, isoDay(day.day), day.line,
                            now == day.category ? day.category : QString(), now, day.recurrenceId,
                            row ? row->notes : QString()});
        m_seriesDays.append({item, day.day});
    }
    // The days of the earlier version that the later one no longer covers.
    for (auto old = earlier.cbegin(); old != earlier.cend(); ++old) {
        if (placedDays.contains(old.key()))
            continue;
        if (!old->line.isEmpty() && !rewriteLine(old.key(), old->line, std::nullopt))
            summary.remark({ImportRemark::Kind::ChangedInBoth,
                            dayItem(old.key(), old->line.section(u'\n', 0, 0))});
        const std::optional<DayRow> row = dayRow(old.key());
        if (row && !old->givenCategory.isEmpty() && row->styleSet == old->givenCategory)
            setDayCategory(old.key(), QString());
    }
}

void DiaryWriter::placeOccurrence(const IncomingOccurrence& occurrence, qint64 item, bool beside,
                                  ImportSummary& summary)
{
    const IncomingAppointment& appointment = occurrence.appointment;
    const QString text = fitted(appointment.text);
    ItemStore::Occurrence link{item,
                               occurrence.recurrenceId,
                               occurrence.originalStart,
                               QString(),
                               datetext::dayText(appointment.day),
                               datetext::timeText(appointment.begin),
                               datetext::timeText(appointment.end),
                               text};
    // Every candidate is looked at before a free one is taken, as for single events: a row an
    // earlier import made of the occurrence (before series were kept whole) is linked as it is.
    // An identity no row of the diary can carry yet takes the first free key.
    const bool mayBeThere = mayHaveWritten(appointment.identity);
    QString key;
    for (int attempt = 0; attempt < kCheckedKeys && (mayBeThere || key.isEmpty()); ++attempt) {
        const QString candidate = hashedKey(appointment.identity, attempt);
        const KeyUse use = keyUse(candidate, appointment.day);
        if (use == KeyUse::SameDay && !beside) {
            summary.remark(
                {ImportRemark::Kind::AlreadyInDiary, dayItem(appointment.day, appointment.text)});
            link.appointmentKey = candidate;
            m_items.putOccurrence(link);
            return;
        }
        if (use == KeyUse::Free && key.isEmpty())
            key = candidate;
    }
    for (int attempt = kCheckedKeys; key.isEmpty(); ++attempt) {
        const QString candidate = hashedKey(appointment.identity, attempt);
        if (keyUse(candidate, appointment.day) == KeyUse::Free)
            key = candidate;
    }
    if (text != appointment.text)
        summary.remark(
            {ImportRemark::Kind::TitleShortened, dayItem(appointment.day, appointment.text)});
    store::StatementUse insert(m_file.connection().prepared(m_insertAppointment));
    insert->bind(1, link.day);
    insert->bind(2, link.begin);
    insert->bind(3, link.end);
    insert->bind(4, text);
    insert->bind(5, key);
    insert->step();
    wroteKey(key, appointment.identity);
    ++summary.appointmentsAdded;
    link.appointmentKey = key;
    m_items.putOccurrence(link);
}

void DiaryWriter::cancelSeries(const IncomingSeries& series, ImportSummary& summary)
{
    std::optional<ItemStore::Item> known = m_items.find(series.uid, QString());
    if (!known || m_keptIds.contains(known->id) || !m_items.seriesDays(known->id) ||
        series.version.isOlderThan(ItemVersion::ofText(known->component))) {
        summary.remark({ImportRemark::Kind::Cancelled, series.name});
        return;
    }
    for (const ItemStore::Occurrence& link : m_items.occurrences(known->id)) {
        const std::optional<AppointmentRow> row = appointmentRow(link.appointmentKey);
        if (!row)
            continue;
        if (sameDay(row->day, link.day) && sameTime(row->begin, link.begin) &&
            sameTime(row->end, link.end) && row->text == link.summary) {
            store::StatementUse remove(m_file.connection().prepared(m_deleteAppointment));
            remove->bind(1, row->rowid);
            remove->step();
        } else {
            // The user's appointment stays, as one of the diary's own.
            summary.remark({ImportRemark::Kind::CancelledButChanged,
                            dayItem(datetext::parseDay(row->day).value_or(QDate()), row->text)});
        }
    }
    if (const QList<ItemStore::DayLine> links = m_items.dayLines(known->id); !links.isEmpty()) {
        cancelAllDay(links, summary);
        m_items.removeDayLines(known->id);
    }
    ++summary.eventsCancelled;
    // The item stays, cancelled, so that an earlier version read again does not bring it back.
    m_items.removeSeries(*known);
    known->component = series.component;
    known->zones.clear();
    known->appointmentKey.clear();
    m_items.put(*known);
    m_keptIds.insert(known->id);
}

void DiaryWriter::placeUnkept(const IncomingAllDay& allDay, ImportSummary& summary)
{
    for (const QDate day : allDay.days) {
        if (!allDay.line.isEmpty())
            addNote({day, allDay.line}, summary);
        if (!allDay.category.isEmpty())
            setCategory({day, allDay.category}, summary);
    }
}

bool DiaryWriter::rewriteLine(QDate day, const QString& line,
                              const std::optional<QString>& replacement)
{
    const std::optional<DayRow> row = dayRow(day);
    if (!row || line.isEmpty())
        return false;
    const std::optional<QString> notes = withLinesReplaced(row->notes, line, replacement);
    if (!notes)
        return false;
    store::StatementUse update(m_file.connection().prepared(m_updateNote));
    update->bind(1, row->rowid);
    update->bind(2, *notes);
    update->step();
    return true;
}

void DiaryWriter::setDayCategory(QDate day, const QString& stored)
{
    const std::optional<DayRow> row = dayRow(day);
    if (!row)
        return;
    store::StatementUse update(m_file.connection().prepared(m_updateCategory));
    update->bind(1, row->rowid);
    update->bind(2, stored);
    update->step();
}

void DiaryWriter::cancelAllDay(const QList<ItemStore::DayLine>& links, ImportSummary& summary)
{
    for (const ItemStore::DayLine& link : links) {
        const QDate day = QDate::fromString(link.day, Qt::ISODate);
        if (!link.line.isEmpty() && !rewriteLine(day, link.line, std::nullopt))
            // The user changed the line: the note stays as the user left it.
            summary.remark({ImportRemark::Kind::CancelledButChanged,
                            dayItem(day, link.line.section(u'\n', 0, 0))});
        // The category the event gave its day goes with it, if the day still has it.
        const std::optional<DayRow> row = dayRow(day);
        if (row && !link.givenCategory.isEmpty() && row->styleSet == link.givenCategory)
            setDayCategory(day, QString());
    }
}

void DiaryWriter::addAllDay(const IncomingAllDay& allDay, ImportSummary& summary)
{
    std::optional<ItemStore::Item> known = m_items.find(allDay.item.uid, QString());
    QList<ItemStore::DayLine> links;
    if (known)
        links = m_items.dayLines(known->id);
    // A UID twice in one file, or one a timed event of the diary carries: its days are given
    // their lines and categories as they were before all-day events were kept.
    if (known &&
        (m_keptIds.contains(known->id) || (links.isEmpty() && (!known->appointmentKey.isEmpty() ||
                                                               m_items.seriesDays(known->id))))) {
        placeUnkept(allDay, summary);
        return;
    }
    const bool newer =
        known && allDay.item.version.isNewerThan(ItemVersion::ofText(known->component));
    // A repeating all-day event that a later version makes a single one.
    if (newer && m_items.seriesDays(known->id))
        m_items.removeSeries(*known);
    if (known && !newer) {
        if (links.isEmpty()) {
            // Cancelled by a later version than this one.
            summary.remark({ImportRemark::Kind::Cancelled, allDay.name});
            return;
        }
        // The event is in the diary while a day's note still holds its line; one whose lines the
        // user took out of every note is taken anew.
        bool held = false;
        for (const ItemStore::DayLine& link : links) {
            const std::optional<DayRow> row = dayRow(QDate::fromString(link.day, Qt::ISODate));
            held = held || link.line.isEmpty() || (row && holdsLines(row->notes, link.line));
        }
        if (held) {
            summary.remark({ImportRemark::Kind::AlreadyInNote, allDay.name});
            return;
        }
    }

    // The earlier version's lines give way where the notes hold them as it wrote them.
    QHash<QDate, ItemStore::DayLine> earlier;
    for (const ItemStore::DayLine& link : links)
        earlier.insert(QDate::fromString(link.day, Qt::ISODate), link);
    for (const QDate day : allDay.days) {
        const auto old = earlier.constFind(day);
        bool placed = false;
        if (old != earlier.cend() && !old->line.isEmpty()) {
            placed = rewriteLine(day, old->line,
                                 allDay.line.isEmpty() ? std::nullopt
                                                       : std::optional<QString>(allDay.line));
            if (!placed && newer && old->line != allDay.line)
                summary.remark({ImportRemark::Kind::ChangedInBoth,
                                dayItem(day, allDay.line.section(u'\n', 0, 0))});
        }
        if (!placed && !allDay.line.isEmpty())
            addNote({day, allDay.line}, summary);
        if (old != earlier.cend() && !old->givenCategory.isEmpty()) {
            m_replaceableCategories.insert(day, old->givenCategory);
            const std::optional<DayRow> row = dayRow(day);
            if (allDay.category.isEmpty() && row && row->styleSet == old->givenCategory)
                setDayCategory(day, QString());
        }
        if (!allDay.category.isEmpty())
            setCategory({day, allDay.category}, summary);
    }
    for (auto old = earlier.cbegin(); old != earlier.cend(); ++old) {
        if (allDay.days.contains(old.key()))
            continue;
        if (!old->line.isEmpty() && !rewriteLine(old.key(), old->line, std::nullopt) && newer)
            summary.remark({ImportRemark::Kind::ChangedInBoth,
                            dayItem(old.key(), old->line.section(u'\n', 0, 0))});
        const std::optional<DayRow> row = dayRow(old.key());
        if (row && !old->givenCategory.isEmpty() && row->styleSet == old->givenCategory)
            setDayCategory(old.key(), QString());
    }

    ItemStore::Item item;
    item.id = known ? known->id : 0;
    item.uid = allDay.item.uid;
    item.kind = allDay.kind;
    item.component = allDay.item.component;
    item.zones = allDay.item.zones;
    item.day = datetext::dayText(allDay.days.front());
    item.summary = allDay.line;
    const qint64 id = m_items.put(item);
    m_items.removeDayLines(id);
    for (const QDate day : allDay.days) {
        const std::optional<DayRow> row = dayRow(day);
        const QString now = row ? row->styleSet : QString();
        m_items.putDayLine({id,
                            isoDay(day),
                            allDay.line,
                            now == allDay.category ? allDay.category : QString(),
                            now,
                            {},
                            {}});
    }
    m_keptIds.insert(id);
    if (newer)
        ++summary.eventsUpdated;
    // What it holds was told when it first came in.
    if (!known || newer)
        summary.kept += allDay.item.kept;
}

QString DiaryWriter::fitted(const QString& text) const
{
    const int size = m_file.appoint().descSize;
    // Counted in characters, as the store counts them: a surrogate pair is one.
    if (size > 0 && text.toUcs4().size() > size)
        return shortened(text, size);
    return text;
}

void DiaryWriter::keepItem(const IncomingAppointment& appointment, const QString& key,
                           const QString& text, qint64 id, ImportSummary& summary)
{
    ItemStore::Item item;
    item.id = id;
    item.uid = appointment.item->uid;
    item.component = appointment.item->component;
    item.zones = appointment.item->zones;
    item.appointmentKey = key;
    item.day = datetext::dayText(appointment.day);
    item.begin = datetext::timeText(appointment.begin);
    item.end = datetext::timeText(appointment.end);
    item.summary = text;
    const qint64 stored = m_items.put(item);
    m_keptItems.append({stored, appointment.day});
    m_keptIds.insert(stored);
    summary.kept += appointment.item->kept;
}

std::optional<DiaryWriter::DayRow> DiaryWriter::dayRow(QDate day) const
{
    store::StatementUse select(m_file.connection().prepared(m_selectDay));
    select->bind(1, datetext::dayText(day));
    if (!select->step())
        return std::nullopt;
    return DayRow{select->integer(0), select->text(1), select->text(2)};
}

void DiaryWriter::addNote(const IncomingNote& note, ImportSummary& summary)
{
    const std::optional<DayRow> row = dayRow(note.day);
    if (row && holdsLines(row->notes, note.text)) {
        summary.remark(
            {ImportRemark::Kind::AlreadyInNote, dayItem(note.day, note.text.section(u'\n', 0, 0))});
        return;
    }
    if (row) {
        QString notes = row->notes;
        if (!notes.isEmpty() && !notes.endsWith(u'\n'))
            notes += u'\n';
        store::StatementUse update(m_file.connection().prepared(m_updateNote));
        update->bind(1, row->rowid);
        update->bind(2, notes + note.text);
        update->step();
    } else {
        store::StatementUse insert(m_file.connection().prepared(m_insertNote));
        insert->bind(1, datetext::dayText(note.day));
        insert->bind(2, note.text);
        insert->step();
    }
    ++summary.noteTextsAdded;
}

void DiaryWriter::setCategory(const IncomingCategory& category, ImportSummary& summary)
{
    const std::optional<DayRow> row = dayRow(category.day);
    if (row && row->styleSet == category.stored)
        return;
    const auto replaceable = m_replaceableCategories.constFind(category.day);
    if (row && !row->styleSet.isEmpty() &&
        (replaceable == m_replaceableCategories.cend() || *replaceable != row->styleSet)) {
        summary.remark({ImportRemark::Kind::CategoryKept,
                        dayItem(category.day,
                                QCoreApplication::translate("Exchange", "kept %1, the file gave %2")
                                    .arg(row->styleSet, category.stored))});
        return;
    }
    if (row) {
        store::StatementUse update(m_file.connection().prepared(m_updateCategory));
        update->bind(1, row->rowid);
        update->bind(2, category.stored);
        update->step();
    } else {
        store::StatementUse insert(m_file.connection().prepared(m_insertCategory));
        insert->bind(1, datetext::dayText(category.day));
        insert->bind(2, category.stored);
        insert->step();
    }
    ++summary.categoriesSet;
}

} // namespace qm::exchange
