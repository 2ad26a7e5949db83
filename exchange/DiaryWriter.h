// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/DiaryFile.h"
#include "exchange/ImportSummary.h"
#include "exchange/IncomingCalendar.h"
#include "exchange/ItemStore.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

namespace qm
{
class TaskProgress;
}

namespace qm::exchange
{

// Adds what a file holds to a diary, leaving alone what the diary has already:
//  - an appointment is known again by its key: the key its UID carries, else keys derived from
//    its identity; a row with such a key on the same day means it was imported before;
//  - a note text is appended to the day's note (after a line break), unless the note holds its
//    lines already; a note is never replaced;
//  - a category is given to a day without one; a day that has another keeps it;
//  - an event kept whole is stored as a calendar item with the appointment it became; an event
//    whose UID names an item whose appointment is still there is in the diary already, wherever
//    the user has moved it (an item whose appointment the user deleted is taken anew);
//  - a later version of such an event (a higher SEQUENCE, or the same one changed later) changes
//    its appointment in place, and a cancelled one removes it; where the user has changed the
//    appointment since the import, it stays as the user left it (beside the later version).
// A repeating event kept whole is one item: its occurrences in the window are added as rows
// linked to it; read again, only occurrences it has no row for yet are added (the window moves
// on with today), and one the user deleted stays deleted. A later version replaces the rows of
// the earlier one that the user left as they were; a cancelled one removes them.
// A single all-day event kept whole is one item linked to the days it covers: its title is a
// line in each day's note and the category it names is the day's. A later version replaces the
// line where the note still holds it (else both stay), a cancelled one takes it out; a line the
// user took out of every day's note is taken anew, as an appointment the user deleted.
// A repeating all-day event kept whole is one item too: its days in the window get its line and
// category as a single all-day event's do, each linked to its occurrence; read again, only days
// it has no link for are given them, so a line the user took out stays out.
// A file that lacks an event the diary has removes nothing.
// A day's row is the first Master row of its date. Runs inside the caller's transaction.
class DiaryWriter
{
public:
    explicit DiaryWriter(const DiaryFile& file);

    // progress, when given, is told how far the second half of an import has come and looked at
    // for Cancel (TaskCancelled then leaves the transaction).
    void add(const IncomingCalendar& incoming, ImportSummary& summary,
             TaskProgress* progress = nullptr);

    // The same for a file read in parts, the parts in the file's order, then finish once: the
    // diary ends as add would leave it with the whole file. A part's appointments are written
    // at once; the rest waits for finish, as all appointments come before it. Its remarks are the
    // reader's, left to the caller.
    void addPart(IncomingCalendar& part, ImportSummary& summary, TaskProgress* progress = nullptr);
    // progress is told the last stretch of an import, from first.
    void finish(ImportSummary& summary, TaskProgress* progress = nullptr, int first = 0);

private:
    struct DayRow {
        qint64 rowid = 0;
        QString notes;
        QString styleSet;
    };

    // The first appointment row of a key, with the fields an import writes.
    struct AppointmentRow {
        qint64 rowid = 0;
        QString day, begin, end, text;
    };

    void addAppointment(const IncomingAppointment& appointment, ImportSummary& summary);
    // Writes a later version of a kept event over the appointment it became.
    void updateAppointment(const IncomingAppointment& appointment, const ItemStore::Item& known,
                           const AppointmentRow& row, ImportSummary& summary);
    void cancel(const IncomingCancellation& cancellation, ImportSummary& summary);
    void addAllDay(const IncomingAllDay& allDay, ImportSummary& summary);
    // Adds an all-day event's lines and categories as if it were not kept.
    void placeUnkept(const IncomingAllDay& allDay, ImportSummary& summary);
    // Takes back the lines and categories of an all-day item the user left as they were.
    void cancelAllDay(const QList<ItemStore::DayLine>& links, ImportSummary& summary);
    // Replaces the first place where the day's note holds line by replacement (none: takes the
    // line out). False when the note no longer holds it.
    bool rewriteLine(QDate day, const QString& line, const std::optional<QString>& replacement);
    void setDayCategory(QDate day, const QString& stored);
    void addSeries(const IncomingSeries& series, ImportSummary& summary);
    void cancelSeries(const IncomingSeries& series, ImportSummary& summary);
    // Gives the days of a repeating all-day event their lines and categories: those not linked
    // yet, and in place of what an earlier version gave them (earlierLines, when newer).
    void placeSeriesDays(const IncomingSeries& series, qint64 item, const QSet<QString>& linked,
                         const QList<ItemStore::DayLine>& earlierLines, bool newer,
                         ImportSummary& summary);
    // Adds an occurrence's row, or finds the one an earlier import made, and links it to the
    // item. beside: the user changed the earlier version's row, which stays with its key.
    void placeOccurrence(const IncomingOccurrence& occurrence, qint64 item, bool beside,
                         ImportSummary& summary);
    std::optional<AppointmentRow> appointmentRow(const QString& key) const;
    // Whether the day of an appointment has one with its times and text already.
    bool onItsDayAlready(const IncomingAppointment& appointment) const;
    // Stores the item of an appointment written under key with text (id: the item it replaces,
    // or 0).
    void keepItem(const IncomingAppointment& appointment, const QString& key, const QString& text,
                  qint64 id, ImportSummary& summary);
    // An appointment's text as it fits the appointment's field.
    QString fitted(const QString& text) const;
    void addNote(const IncomingNote& note, ImportSummary& summary);
    void setCategory(const IncomingCategory& category, ImportSummary& summary);
    std::optional<DayRow> dayRow(QDate day) const;
    // The rows that carry a key: none, or whether one of them lies on the day.
    enum class KeyUse { Free, SameDay, OtherDay };
    KeyUse keyUse(const QString& key, QDate day);
    // Whether a row may carry the key: in a diary that had no appointments when the import began,
    // only a key the import wrote itself can be found.
    bool mayCarry(const QString& key);
    // Whether a row may carry a key derived from the identity: in a diary that had no
    // appointments, only one this import wrote for it (or, rarely, for another identity).
    bool mayHaveWritten(const QString& identity);
    bool hadAppointments();
    void wroteKey(const QString& key, const QString& identity);

    const DiaryFile& m_file;
    ItemStore m_items;
    // Whether the diary had appointments when the import began, asked once; when it had none, a
    // bit for every key the import wrote (by its hash), of a fixed size whatever the file's; a
    // key of an identity the import has not written can be no earlier import of it.
    std::optional<bool> m_hadAppointments;
    std::vector<quint64> m_writtenKeys;
    // The same for the identities the import wrote keys for.
    std::vector<quint64> m_writtenIdentities;
    // What the parts gave beside their appointments, for finish.
    IncomingCalendar m_waiting;
    // The items this import stored, with their appointment's day, whose category they note once
    // the days have theirs.
    QList<std::pair<qint64, QDate>> m_keptItems;
    QSet<qint64> m_keptIds;
    // The days of repeating all-day events this import linked, whose note and category they
    // note once the import is done.
    QList<std::pair<qint64, QDate>> m_seriesDays;
    // Days whose category a kept event gave them, which a later version of it may change.
    QHash<QDate, QString> m_replaceableCategories;
    QString m_selectKey, m_insertAppointment, m_selectRow, m_updateAppointment, m_deleteAppointment;
    QString m_selectOnDay;
    QString m_selectDay, m_insertNote, m_insertCategory, m_updateNote, m_updateCategory;
};

} // namespace qm::exchange
