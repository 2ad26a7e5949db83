// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/AppointmentRecord.h"

#include "common/DateText.h"
#include "history/StoredValue.h"

using namespace Qt::StringLiterals;

namespace qm::history
{

// The key is put into its canonical form first, and an unreadable key gives nothing without the
// table being read. With a row number, that row is taken only when it also carries the key. Every
// other row with the key is then listed, so a step can later tell rows that shared the key all
// along from one that took it since.
std::optional<AppointmentRecord> AppointmentRecord::read(store::Connection& connection,
                                                         const QString& key,
                                                         std::optional<qint64> rowid)
{
    // Keys are stored in their one canonical form, as every date field is.
    const std::optional<QString> canonicalKey = datetext::canonical(key);
    if (!canonicalKey)
        return std::nullopt;
    TableRows appoint(connection, u"Appoint"_s);
    const int keyField = appoint.fieldIndex(u"TagVariant");
    const std::optional<TableRows::Row> row =
        rowid ? appoint.rowWhere(*rowid, keyField, *canonicalKey)
              : appoint.firstWhere(keyField, *canonicalKey);
    if (!row)
        return std::nullopt;
    AppointmentRecord record = fromRow(appoint, *row);
    // The record's own row is left out, so the list holds only the others: rows 4, 7 and 9 with
    // the key, and row 7 read, give [4, 9].
    for (const qint64 other : appoint.rowidsWhere(keyField, *canonicalKey)) {
        if (other != record.m_rowid)
            record.m_rowsSharingKey.append(other);
    }
    return record;
}

// Pairs each field name with the row's value by position and stops at the shorter list, so a row
// with fewer values than the table has fields simply lacks the rest.
AppointmentRecord AppointmentRecord::fromRow(const TableRows& table, const TableRows::Row& row)
{
    AppointmentRecord record;
    record.m_rowid = row.rowid;
    for (int i = 0; i < table.fields().size() && i < row.values.size(); ++i)
        record.m_fields.append({table.fields()[i].name, row.values[i]});
    return record;
}

QVariant AppointmentRecord::value(QStringView field) const
{
    // A linear search in which the first name matching in any letter case wins; an unknown name
    // gives an invalid QVariant.
    for (const auto& [name, value] : m_fields) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString AppointmentRecord::key() const
{
    return dateFieldText(value(u"TagVariant"));
}

QDate AppointmentRecord::day() const
{
    // An invalid QDate when the Date field is absent or cannot be read as a day.
    return datetext::parseDay(valueText(value(u"Date"))).value_or(QDate());
}

QString AppointmentRecord::beginTime() const
{
    return dateFieldText(value(u"BeginTime"));
}

QString AppointmentRecord::endTime() const
{
    return dateFieldText(value(u"EndTime"));
}

QString AppointmentRecord::desc() const
{
    return valueText(value(u"Desc"));
}

} // namespace qm::history
