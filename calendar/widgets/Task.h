// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace qm::widgets
{

// One appointment of the day view. Times are "HH:mm" texts (a time the view cannot read is
// kept as it was given); TagVariant belongs to the caller and keeps any value.
class Task
{
public:
    Task() = default;
    Task(const QString& begin, const QString& end, const QString& text);

    QString BeginTime() const { return m_begin; }
    QString EndTime() const { return m_end; }
    QString Text() const { return m_text; }
    QVariant TagVariant() const { return m_tag; }
    void setTagVariant(const QVariant& tag) { m_tag = tag; }
    // The number of the stored row the task stands for, when it has one. Like TagVariant it
    // belongs to the caller: two rows may carry the same key, the row number tells them apart.
    std::optional<qint64> rowNumber() const { return m_row; }
    void setRowNumber(std::optional<qint64> row) { m_row = row; }

    // What else is known of the appointment (where it takes place, its description), shown in
    // its tool tip and, where its box has room, on a line under its text. Empty for most.
    QString Details() const { return m_details; }
    void setDetails(const QString& details) { m_details = details; }

    // Small marks drawn at the right of the task's first line: a bell for an appointment that
    // reminds, a looped arrow for one that repeats. Set by the caller like the details.
    bool HasReminder() const { return m_reminder; }
    void setHasReminder(bool reminds) { m_reminder = reminds; }
    // The words that tell the reminder ("15 minutes before"), added to the tool tip.
    QString reminderText() const { return m_reminderText; }
    void setReminderText(const QString& text) { m_reminderText = text; }
    bool Repeats() const { return m_repeats; }
    void setRepeats(bool repeats) { m_repeats = repeats; }

    // Edits made in the view.
    void setBeginTime(const QString& begin);
    void setEndTime(const QString& end);
    void setText(const QString& text) { m_text = text; }

    // A time text as the view keeps it: "HH:mm" when it reads as a time, else unchanged.
    static QString normalTime(const QString& text);

private:
    QString m_begin;
    QString m_end;
    QString m_text;
    QString m_details;
    QString m_reminderText;
    QVariant m_tag;
    std::optional<qint64> m_row;
    bool m_reminder = false;
    bool m_repeats = false;
};

} // namespace qm::widgets
