// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ItemVersion.h"

#include "exchange/IcalPtr.h"

#include <libical/ical.h>

namespace qm::exchange
{

namespace
{

// Reads one date-time property through the given getter and takes its fields as a UTC time, with
// no zone conversion; a missing property, a null or invalid time, or fields Qt rejects give
// nothing.
std::optional<QDateTime> utcOf(icalproperty* property, icaltimetype (*get)(const icalproperty*))
{
    if (!property)
        return std::nullopt;
    const icaltimetype time = get(property);
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    const QDateTime utc(QDate(time.year, time.month, time.day),
                        QTime(time.hour, time.minute, time.second), Qt::UTC);
    return utc.isValid() ? std::optional<QDateTime>(utc) : std::nullopt;
}

} // namespace

ItemVersion ItemVersion::of(icalcomponent_impl* event)
{
    ItemVersion version;
    // An event without SEQUENCE keeps the default 0.
    if (icalproperty* sequence = icalcomponent_get_first_property(event, ICAL_SEQUENCE_PROPERTY))
        version.sequence = icalproperty_get_sequence(sequence);
    version.stamp = utcOf(icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY),
                          icalproperty_get_lastmodified);
    // DTSTAMP counts only when LAST-MODIFIED is missing or unreadable.
    if (!version.stamp)
        version.stamp = utcOf(icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY),
                              icalproperty_get_dtstamp);
    return version;
}

ItemVersion ItemVersion::ofText(const QString& component)
{
    const QByteArray text = component.toUtf8();
    const IcalComponentPtr event(icalparser_parse_string(text.constData()));
    // A sequence of -1 sits below the default 0, so any readable event outranks an unreadable
    // text.
    if (!event)
        return {-1, std::nullopt};
    // A lone VEVENT or VJOURNAL parses as itself; anything wrapped is looked into for its first
    // VEVENT.
    icalcomponent* inner = event.get();
    if (icalcomponent_isa(inner) != ICAL_VEVENT_COMPONENT &&
        icalcomponent_isa(inner) != ICAL_VJOURNAL_COMPONENT)
        inner = icalcomponent_get_first_component(inner, ICAL_VEVENT_COMPONENT);
    return inner ? of(inner) : ItemVersion{-1, std::nullopt};
}

bool ItemVersion::isNewerThan(const ItemVersion& kept) const
{
    // SEQUENCE decides first: 2 against 1 is newer whatever the stamps say.
    if (sequence != kept.sequence)
        return sequence > kept.sequence;
    // Both stamps must be present; with either missing, equal sequences make neither version
    // newer, so isOlderThan is false too.
    return stamp && kept.stamp && *stamp > *kept.stamp;
}

} // namespace qm::exchange
