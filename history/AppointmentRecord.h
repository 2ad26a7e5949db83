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
//
// Rows may share a key (files of other tools hold such rows, and so do two appointments stored
// within one second); an appointment is then told from the others by its row number.
class AppointmentRecord
{
public:
    // The appointment stored under a key ("yyyy-MM-dd HH:mm:ss", or any form of a date and time
    // that the program reads): the row of that number when it carries the key, else the first
    // row that carries it when no number is given; nothing when there is no such row. Throws
    // StoreError.
    static std::optional<AppointmentRecord> read(store::Connection& connection, const QString& key,
                                                 std::optional<qint64> rowid = std::nullopt);
    static AppointmentRecord fromRow(const TableRows& table, const TableRows::Row& row);

    qint64 rowid() const { return m_rowid; }
    // The numbers of the other rows that carried the same key when the row was read.
    const QList<qint64>& rowsSharingKey() const { return m_rowsSharingKey; }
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
    QList<qint64> m_rowsSharingKey;
};

} // namespace qm::history
