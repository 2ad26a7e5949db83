// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/AppointmentStep.h"

#include "common/DateText.h"
#include "common/Excerpt.h"
#include "history/StoredValue.h"
#include "history/TableRows.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qm::history
{

std::unique_ptr<AppointmentStep> AppointmentStep::added(AppointmentRecord added)
{
    // new is used because the constructor is private. An addition has no before side and a
    // deletion has no after side.
    return std::unique_ptr<AppointmentStep>(
        new AppointmentStep(Kind::Added, std::nullopt, std::move(added)));
}

std::unique_ptr<AppointmentStep> AppointmentStep::changed(AppointmentRecord before,
                                                          AppointmentRecord after)
{
    return std::unique_ptr<AppointmentStep>(
        new AppointmentStep(Kind::Changed, std::move(before), std::move(after)));
}

std::unique_ptr<AppointmentStep> AppointmentStep::deleted(AppointmentRecord deleted)
{
    return std::unique_ptr<AppointmentStep>(
        new AppointmentStep(Kind::Deleted, std::move(deleted), std::nullopt));
}

AppointmentStep::AppointmentStep(Kind kind, std::optional<AppointmentRecord> before,
                                 std::optional<AppointmentRecord> after)
    : m_kind(kind), m_before(std::move(before)), m_after(std::move(after))
{
    // The row number and the rows sharing its key come from before when there is one (a change or
    // a deletion), else from after (an addition), so a change keeps the number read before it.
    const AppointmentRecord& known = m_before ? *m_before : *m_after;
    m_rowid = known.rowid();
    m_rowsSharingKey = known.rowsSharingKey();
    // Only for a change: each field of after whose value differs from before under sameStoredValue
    // is noted. A move from 09:30 to 10:00 lists BeginTime, plus any other field that changed with
    // it.
    if (m_before && m_after) {
        for (const auto& [name, value] : m_after->fields()) {
            if (!sameStoredValue(m_before->value(name), value))
                m_changedFields.append(name);
        }
    }
}

QString AppointmentStep::name() const
{
    switch (m_kind) {
    case Kind::Added:
        return QCoreApplication::translate("History", "New Appointment");
    case Kind::Changed:
        return QCoreApplication::translate("History", "Appointment Change");
    case Kind::Deleted:
        break;
    }
    // Deleted breaks out of the switch, so every kind returns a name.
    return QCoreApplication::translate("History", "Appointment Deletion");
}

bool AppointmentStep::changesNothing() const
{
    // A change whose after row matches before in every field is not kept by History::record.
    return m_kind == Kind::Changed && m_changedFields.isEmpty();
}

QStringList AppointmentStep::comparedFields(const AppointmentRecord& from) const
{
    if (m_kind == Kind::Changed)
        return m_changedFields;
    QStringList names;
    for (const auto& [name, value] : from.fields())
        names.append(name);
    return names;
}

// Each part is added only when present: with no text, no begin time and an invalid day, the result
// is just "The appointment".
QString AppointmentStep::describe(const AppointmentRecord& record)
{
    QString text = QCoreApplication::translate("History", "The appointment");
    if (!record.desc().isEmpty())
        text += QCoreApplication::translate("History", " \"%1\"").arg(excerpt(record.desc()));
    if (!record.beginTime().isEmpty())
        text += QCoreApplication::translate("History", " at %1").arg(record.beginTime());
    if (record.day().isValid())
        text +=
            QCoreApplication::translate("History", " on %1").arg(datetext::longDate(record.day()));
    return text;
}

StepEffect AppointmentStep::apply(store::Connection& connection, Direction direction)
{
    const bool undo = direction == Direction::Undo;
    // from is the side the file should hold now and to is the side to bring about. Undo goes from
    // after to before, redo the other way: undoing an addition checks the added row and then
    // removes it.
    const std::optional<AppointmentRecord>& from = undo ? m_after : m_before;
    const std::optional<AppointmentRecord>& to = undo ? m_before : m_after;
    const AppointmentRecord& known = from ? *from : *to;

    TableRows appoint(connection, u"Appoint"_s);
    const int keyField = appoint.fieldIndex(u"TagVariant");
    const QVariant key = known.value(u"TagVariant");
    // The row is matched by the step's row number and the key together, so a row that only shares
    // the key never matches.
    const std::optional<TableRows::Row> row = appoint.rowWhere(m_rowid, keyField, key);

    // The row must be as the step left it; where the step left none, no row may have taken its
    // key meanwhile, while those that shared it all along stay.
    if (from) {
        if (!row)
            refuse(describe(known), direction);
        const AppointmentRecord current = AppointmentRecord::fromRow(appoint, *row);
        for (const QString& name : comparedFields(*from)) {
            if (!sameStoredValue(current.value(name), from->value(name)))
                refuse(describe(known), direction);
        }
    } else {
        // With no row expected, any row carrying the key that was not among the sharers recorded
        // with the step means another write took the key.
        for (const qint64 other : appoint.rowidsWhere(keyField, key)) {
            if (!m_rowsSharingKey.contains(other))
                refuse(describe(known), direction);
        }
    }

    if (!to) {
        // Undoing an addition, or redoing a deletion, removes only the step's own row.
        appoint.remove(row->rowid);
    } else {
        // Fields the file no longer has are left out, rather than failing the whole step.
        TableRows::Values values;
        // An existing row gets back only the fields the change wrote; a row brought back gets
        // every field to holds, so a deleted appointment returns whole.
        const QStringList names = row ? m_changedFields : comparedFields(*to);
        for (const QString& name : names) {
            if (const std::optional<int> index = appoint.indexOf(name))
                values.append({*index, to->value(name)});
        }
        if (row)
            appoint.update(row->rowid, values);
        else
            m_rowid = appoint.insert(values, m_rowid);
    }

    StepEffect effect;
    const AppointmentRecord& now = to ? *to : known;
    // A removed appointment is still reported by its key, day and row number, with the third value
    // false and empty times and text.
    effect.appointments.append({now.key(), now.day(), to.has_value(),
                                to ? now.beginTime() : QString(), to ? now.endTime() : QString(),
                                to ? now.desc() : QString(), m_rowid});
    return effect;
}

} // namespace qm::history
