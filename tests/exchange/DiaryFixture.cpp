// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiaryFixture.h"

#include "store/DataSource.h"
#include "store/Recordset.h"
#include "tests/store/StoreFiles.h"

using namespace Qt::StringLiterals;

namespace qm::test
{

// Null and empty are kept apart: a field with no value reads as "<null>", while an empty string
// stays empty.
QString valueText(const QVariant& value)
{
    return value.isNull() ? u"<null>"_s : value.toString();
}

// GoogleTest calls these PrintTo overloads to show the rows in a failed comparison, with every
// member in one line.
void PrintTo(const AppointmentRow& row, std::ostream* os)
{
    *os << '{' << row.day.toStdString() << ' ' << row.begin.toStdString() << '-'
        << row.end.toStdString() << " \"" << row.desc.toStdString() << "\" key "
        << row.key.toStdString() << " picture " << row.picture.toStdString() << '}';
}

void PrintTo(const DayRow& row, std::ostream* os)
{
    *os << '{' << row.day.toStdString() << " \"" << row.notes.toStdString() << "\" "
        << row.styleSet.toStdString() << '}';
}

Diary::Diary(const QString& path) : m_path(path)
{
    makeProgramFile(path);
}

void Diary::addAppointment(const QString& day, const QString& begin, const QString& end,
                           const QString& desc, const QString& key)
{
    // Each call opens its own source on the file, so no recordset stays open between calls.
    auto source = openSource(m_path, u"Appoint"_s);
    store::Recordset& rows = source->recordset();
    rows.AddNew();
    rows.setField(u"[TagVariant]"_s, key);
    rows.setField(u"Date"_s, day);
    rows.setField(u"BeginTime"_s, begin);
    rows.setField(u"EndTime"_s, end);
    rows.setField(u"Desc"_s, desc);
    // Update stores the row begun by AddNew; the setField calls before it only fill that pending
    // row.
    rows.Update();
}

void Diary::addDay(const QString& day, const QVariant& notes, const QVariant& styleSet)
{
    auto source = openSource(m_path, u"Master"_s);
    store::Recordset& rows = source->recordset();
    rows.AddNew();
    rows.setField(u"Date"_s, day);
    // Fields left unset here read back through dayRows as "<null>".
    if (notes.isValid())
        rows.setField(u"Notes"_s, notes);
    if (styleSet.isValid())
        rows.setField(u"StyleSet"_s, styleSet);
    rows.Update();
}

QList<AppointmentRow> appointmentRows(const QString& path)
{
    auto source = openSource(path, u"Appoint"_s);
    QList<AppointmentRow> result;
    // The loop walks from the recordset's current row to EOF, so rows come out in the store's
    // order. The braced values follow AppointmentRow's member order (day, begin, end, desc, key,
    // picture).
    for (store::Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext())
        result.append({valueText(rows.field(u"Date"_s)), valueText(rows.field(u"BeginTime"_s)),
                       valueText(rows.field(u"EndTime"_s)), valueText(rows.field(u"Desc"_s)),
                       valueText(rows.field(u"TagVariant"_s)),
                       valueText(rows.field(u"Picture"_s))});
    return result;
}

QList<DayRow> dayRows(const QString& path)
{
    auto source = openSource(path, u"Master"_s);
    QList<DayRow> result;
    // Same walk as appointmentRows; the values fill DayRow in the order day, notes, styleSet.
    for (store::Recordset& rows = source->recordset(); !rows.isEOF(); rows.MoveNext())
        result.append({valueText(rows.field(u"Date"_s)), valueText(rows.field(u"Notes"_s)),
                       valueText(rows.field(u"StyleSet"_s))});
    return result;
}

} // namespace qm::test
