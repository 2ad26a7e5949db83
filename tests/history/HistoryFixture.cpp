// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/history/HistoryFixture.h"

#include "common/Category.h"
#include "common/DateText.h"
#include "history/AppointmentStep.h"
#include "history/MarkAsStep.h"
#include "history/NoteStep.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

// Builds a Recordset criterion in the store's date-literal form, the day text between # signs.
QString dayCriterion(QDate day)
{
    return u"[Date] = #"_s + datetext::dayText(day) + u'#';
}

// The key criterion puts the key text between # signs in the same way.
QString keyCriterion(const QString& key)
{
    return u"[TagVariant] = #"_s + key + u'#';
}

// An empty time text becomes a null QVariant, so an appointment without a begin or end time is
// written with a null value rather than an empty string.
QVariant timeValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The program file must exist before the two data sources, History and the raw connection open it;
// master and appoint carry the writes as the windows make them, while m_other reads and meddles
// beside them.
HistoryFixture::HistoryFixture()
{
    path = dir.file(u"DIARY.mdb"_s);
    makeProgramFile(path);
    master = openSource(path, u"Master"_s);
    appoint = openSource(path, u"Appoint"_s);
    history = std::make_unique<history::History>(path);
    m_other = std::make_unique<RawDatabase>(path);
}

HistoryFixture::~HistoryFixture() = default;

void HistoryFixture::storeNote(QDate day, const QString& text)
{
    store::Recordset& rows = master->recordset();
    // The note is written in a transaction that is committed and refreshed before the step is
    // recorded; before stays empty when the day had no row, which tells NoteStep the row was
    // added.
    master->BeginTrans();
    rows.FindFirst(dayCriterion(day));
    std::optional<QVariant> before;
    if (rows.NoMatch()) {
        rows.AddNew();
        rows.setField(u"Date"_s, datetext::dayText(day));
    } else {
        before = rows.field(u"Notes"_s);
        rows.Edit();
    }
    rows.setField(u"Notes"_s, text);
    rows.Update();
    master->CommitTrans();
    master->Refresh();
    history->record(std::make_unique<history::NoteStep>(day, before, text));
}

// All days are written in one transaction and recorded as one MarkAsStep; each mark keeps the
// day's prior StyleSet, or nullopt when the click creates the row.
void HistoryFixture::markAs(int k, const QList<QDate>& days)
{
    const Category& category = kCategories[std::size_t(k)];
    QList<history::MarkAsStep::Mark> marks;
    store::Recordset& rows = master->recordset();
    master->BeginTrans();
    for (const QDate day : days) {
        rows.FindFirst(dayCriterion(day));
        if (rows.NoMatch()) {
            marks.append({day, std::nullopt});
            rows.AddNew();
            rows.setField(u"Date"_s, datetext::dayText(day));
        } else {
            marks.append({day, rows.field(u"StyleSet"_s)});
            rows.Edit();
        }
        rows.setField(u"StyleSet"_s, category.storedText());
        rows.Update();
    }
    master->CommitTrans();
    master->Refresh();
    history->record(std::make_unique<history::MarkAsStep>(category, marks));
}

void HistoryFixture::addAppointment(const QString& key, QDate day, const QString& begin,
                                    const QString& end, const QString& desc)
{
    // The step is built from the row as History's own connection reads it back by key, and value()
    // requires that read to find the row.
    store::Recordset& rows = appoint->recordset();
    rows.AddNew();
    rows.setField(u"[TagVariant]"_s, key);
    rows.setField(u"Date"_s, datetext::dayText(day));
    rows.setField(u"BeginTime"_s, timeValue(begin));
    rows.setField(u"EndTime"_s, timeValue(end));
    rows.setField(u"Desc"_s, desc);
    rows.Update();
    history->record(history::AppointmentStep::added(
        history::AppointmentRecord::read(*history->connection(), key).value()));
}

void HistoryFixture::changeAppointment(const QString& key, const QString& begin, const QString& end,
                                       const QString& desc)
{
    // The record before the edit and the one after Update are both read through History's
    // connection, so the step holds both full records.
    std::optional<history::AppointmentRecord> before =
        history::AppointmentRecord::read(*history->connection(), key);
    store::Recordset& rows = appoint->recordset();
    rows.FindFirst(keyCriterion(key));
    rows.Edit();
    rows.setField(u"BeginTime"_s, timeValue(begin));
    rows.setField(u"EndTime"_s, timeValue(end));
    rows.setField(u"Desc"_s, desc);
    rows.Update();
    history->record(history::AppointmentStep::changed(
        before.value(), history::AppointmentRecord::read(*history->connection(), key).value()));
}

// With a row number, that exact row is read and deleted, which matters when rows share a key;
// otherwise the first row of the key is taken.
void HistoryFixture::deleteAppointment(const QString& key, std::optional<qint64> row)
{
    std::optional<history::AppointmentRecord> before =
        history::AppointmentRecord::read(*history->connection(), key, row);
    store::Recordset& rows = appoint->recordset();
    if (row)
        rows.FindRow(*row);
    else
        rows.FindFirst(keyCriterion(key));
    rows.Delete();
    history->record(history::AppointmentStep::deleted(before.value()));
}

// Read through the raw connection, so they show what the file holds rather than the store's
// recordsets; rowid order puts added rows last.
QStringList HistoryFixture::masterRows()
{
    return m_other->rows(u"SELECT Date, Notes, StyleSet FROM Master ORDER BY rowid"_s);
}

QStringList HistoryFixture::appointRows()
{
    return m_other->rows(u"SELECT rowid, Date, BeginTime, EndTime, Desc, Picture, TagVariant "
                         u"FROM Appoint ORDER BY rowid"_s);
}

} // namespace qm::test
