// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "repeats/RepeatRule.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace qm::store
{
class Connection;
class DataSource;
} // namespace qm::store

namespace qm::exchange
{
class DiaryFile;
}

namespace qm::repeats
{

// The series an appointment row is an occurrence of.
struct SeriesOfAppointment {
    qint64 item = 0;
    QString uid;
    QString component;    // the master VEVENT
    QString recurrenceId; // the occurrence's mark
    QDate start;          // the master's first day
    QString rrule;        // its repeat rule; empty when it has none (RDATEs only)
    // The rule as the Repeat dialog shows it; nothing for one it cannot show.
    std::optional<RepeatRule> rule() const;
    QString describe() const;
};

struct SeriesOptions {
    std::optional<QDate> today;                      // the diary's today; the system's when not set
    QDateTime now = QDateTime::currentDateTimeUtc(); // the stamp of a changed master
    // Run inside the change's transaction, before its first write and after its last: for a
    // caller that keeps what it wrote, to undo it.
    std::function<void(store::Connection&)> beforeWriting;
    std::function<void(store::Connection&)> afterWriting;
};

// Repeating appointments of a diary file. A repeating appointment is kept just as a repeating
// event from another program: the master VEVENT (its RRULE) as a calendar item, and its
// occurrences in the series window as appointment rows linked to it. Each change is one
// transaction; the rows the user changed on their own (text or times) stay as they are.
// Throws store::StoreError (or ExchangeFailure for a master it cannot read); the file is then as
// it was.
class AppointmentSeries
{
public:
    SeriesOptions options;

    explicit AppointmentSeries(QString diaryPath, SeriesOptions seriesOptions = {});

    // The series of the appointment row with that key, if it is an occurrence of one.
    static std::optional<SeriesOfAppointment> ofKey(store::Connection& connection,
                                                    const QString& key);
    // The same through a window's data source (the file it has open).
    static std::optional<SeriesOfAppointment> ofKey(store::DataSource& data, const QString& key);

    // The appointment of that key repeats by rule from its own day and time on: it becomes the
    // first occurrence of a series. Of an occurrence: the series repeats by rule instead, from
    // its first day.
    void makeRepeat(const QString& key, const RepeatRule& rule);
    // The appointment of that key is a single appointment again; the series' other rows go.
    void stopRepeating(const QString& key);
    // The series of the appointment of that key gets a new text, and/or its times moved by
    // beginShift and endShift seconds; occurrences the user changed on their own keep theirs.
    void changeAll(const QString& key, const std::optional<QString>& text, qint64 beginShift,
                   qint64 endShift);
    // The series of the appointment of that key goes, with every row of it.
    void deleteAll(const QString& key);

private:
    void write(const std::function<void(exchange::DiaryFile&)>& body);
    QString m_path;
};

} // namespace qm::repeats
