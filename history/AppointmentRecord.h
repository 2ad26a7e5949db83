// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/TableRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>
#include <utility>

namespace qm::store
{
class Connection;
} // namespace qm::store

namespace qm::history
{

// An appointment as the file holds it: every field of its Appoint row by name (Date, BeginTime,
// EndTime, Desc, Picture, TagVariant and any field another program added), with the values as
// the engine keeps them, and the row's number. What a deleted appointment needs to come back as
// it was.
class AppointmentRecord
{
public:
    // The appointment stored under a key ("yyyy-MM-dd HH:mm:ss", or any form of a date and time
    // that the program reads); nothing when no row holds it. Throws StoreError.
    static std::optional<AppointmentRecord> read(store::Connection& connection, const QString& key);
    static AppointmentRecord fromRow(const TableRows& table, const TableRows::Row& row);

    qint64 rowid() const { return m_rowid; }
    const QList<std::pair<QString, QVariant>>& fields() const { return m_fields; }
    // A field's value by name, any letter case; Null when the row has no such field.
    QVariant value(QStringView field) const;

    // The key and the day as the program writes them; the times "HH:mm" (empty for none).
    QString key() const;
    QDate day() const;
    QString beginTime() const;
    QString endTime() const;
    QString desc() const;

private:
    qint64 m_rowid = 0;
    QList<std::pair<QString, QVariant>> m_fields;
};

} // namespace qm::history
