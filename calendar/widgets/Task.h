// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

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
    QVariant m_tag;
};

} // namespace qm::widgets
