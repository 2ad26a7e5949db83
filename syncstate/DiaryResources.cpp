// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncstate/DiaryResources.h"

#include "exchange/CalendarExport.h"
#include "exchange/IcalPtr.h"
#include "syncstate/SyncFailure.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm::syncstate
{

using exchange::IcalComponentPtr;
using exchange::takeIcalString;

namespace
{

// The TZIDs a component's properties name.
void namedZones(icalcomponent* component, QSet<QByteArray>& names)
{
    // Walks every property and each of its TZID parameters. The set makes a zone named by several
    // properties count once.
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        for (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER); tzid;
             tzid = icalproperty_get_next_parameter(p, ICAL_TZID_PARAMETER)) {
            if (const char* name = icalparameter_get_tzid(tzid))
                names.insert(QByteArray(name));
        }
    }
}

// A zone without a TZID property yields an empty name, so no component's TZID can find it.
QByteArray zoneId(icalcomponent* zone)
{
    icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
    return name ? QByteArray(name) : QByteArray();
}

void removeStamps(icalcomponent* component)
{
    // Matches are collected first and removed afterwards, so that removing them does not disturb
    // the walk by the component's own property iterator.
    std::vector<icalproperty*> found;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        // Every LAST-MODIFIED goes too, not only the one this export wrote: another program's
        // stamp that falls in the same second as this export would otherwise count as a change.
        if (kind == ICAL_DTSTAMP_PROPERTY || kind == ICAL_LASTMODIFIED_PROPERTY)
            found.push_back(p);
    }
    for (icalproperty* p : found) {
        // Removal only detaches the property from the component, so it is freed here.
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
}

// Works on a clone so the caller's calendar keeps its stamps. Only the calendar's direct
// sub-components are stripped; VERSION and PRODID of the VCALENDAR itself stay in the hashed text.
QString hashOf(icalcomponent* calendar)
{
    IcalComponentPtr copy(icalcomponent_new_clone(calendar));
    for (icalcomponent* c = icalcomponent_get_first_component(copy.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(copy.get(), ICAL_ANY_COMPONENT))
        removeStamps(c);
    const QByteArray text = takeIcalString(icalcomponent_as_ical_string_r(copy.get()));
    // Lower-case hex of SHA-256, always 64 characters long.
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

} // namespace

QString resourceHash(const QByteArray& body, const QDateTime& /*stamp: every stamp is left out*/)
{
    // Unparsable text, or text whose top component is not a VCALENDAR, gives the empty hash.
    IcalComponentPtr parsed(icalparser_parse_string(body.constData()));
    if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT)
        return {};
    return hashOf(parsed.get());
}

QList<DiaryResource> splitByUid(const QByteArray& calendar, const QDateTime& stamp)
{
    QList<DiaryResource> resources;
    IcalComponentPtr parsed(icalparser_parse_string(calendar.constData()));
    if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT)
        return resources;
    icalcomponent* whole = parsed.get();
    icalproperty* prodid = icalcomponent_get_first_property(whole, ICAL_PRODID_PROPERTY);
    // Every resource carries the whole text's PRODID, or the fixed fallback when the text has none
    // or it is empty.
    const QByteArray product = prodid && icalproperty_get_prodid(prodid)
                                   ? QByteArray(icalproperty_get_prodid(prodid))
                                   : QByteArrayLiteral("-//Quillmere//Quillmere Diary//EN");

    // zones maps each TZID to its VTIMEZONE. byUid gathers every component of one UID, such as a
    // repeating event and its overrides. order keeps the UIDs in first-seen order, because QHash
    // has no order of its own.
    QHash<QByteArray, icalcomponent*> zones;
    QList<QString> order;
    QHash<QString, std::vector<icalcomponent*>> byUid;
    for (icalcomponent* c = icalcomponent_get_first_component(whole, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(whole, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) {
            zones.insert(zoneId(c), c);
            continue;
        }
        const char* uid = icalcomponent_get_uid(c);
        // Components without a UID, or with an empty one, belong to no resource and are dropped.
        if (!uid || !*uid)
            continue;
        const QString key = QString::fromUtf8(uid);
        auto at = byUid.find(key);
        if (at == byUid.end()) {
            order.append(key);
            at = byUid.insert(key, {});
        }
        at->push_back(c);
    }

    // Each resource is built as VERSION 2.0, then PRODID, then the zones its components name, then
    // those components in their original order.
    for (const QString& uid : order) {
        const std::vector<icalcomponent*>& components = byUid.value(uid);
        IcalComponentPtr resource(icalcomponent_new_vcalendar());
        icalcomponent_add_property(resource.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(resource.get(), icalproperty_new_prodid(product.constData()));
        QSet<QByteArray> named;
        for (icalcomponent* c : components)
            namedZones(c, named);
        QList<QByteArray> sortedZones(named.begin(), named.end());
        // Zones are sorted by name so that the same set of zones always gives the same text and
        // hash, whatever order the QSet yields them in.
        std::sort(sortedZones.begin(), sortedZones.end());
        for (const QByteArray& name : sortedZones) {
            // A TZID that has no VTIMEZONE in the text is simply left out.
            if (icalcomponent* zone = zones.value(name))
                icalcomponent_add_component(resource.get(), icalcomponent_new_clone(zone));
        }
        for (icalcomponent* c : components)
            icalcomponent_add_component(resource.get(), icalcomponent_new_clone(c));
        DiaryResource out;
        out.uid = uid;
        // The kind comes from the first component of the UID.
        out.kind = QString::fromLatin1(
            icalcomponent_kind_to_string(icalcomponent_isa(components.front())));
        out.body = takeIcalString(icalcomponent_as_ical_string_r(resource.get()));
        // Hashed as its text reads back, as a server returns it: a component whose text does
        // not read back as it was written (a stray control character) keeps its hash.
        out.hash = resourceHash(out.body, stamp);
        resources.append(out);
    }
    return resources;
}

QList<DiaryResource> diaryResources(const QString& diaryPath, const ResourceOptions& options)
{
    // The folder, and the exported file in it, are deleted when this function returns, after the
    // file has been read.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw SyncFailure(u"No temporary folder could be made for the diary's calendar."_s);
    const QString path = folder.filePath(u"diary.ics"_s);
    exchange::ExportOptions exportOptions;
    // The given stamp or the clock, in UTC.
    exportOptions.stamp =
        (options.stamp.isValid() ? options.stamp : QDateTime::currentDateTimeUtc()).toUTC();
    // Whole seconds, as DTSTAMP holds them, so that the stamp is found again in the text.
    exportOptions.stamp.setMSecsSinceEpoch(exportOptions.stamp.toSecsSinceEpoch() * 1000);
    exportOptions.localZone = options.localZone;
    const exchange::ExportResult written =
        exchange::exportCalendar(diaryPath, path, options.range, exportOptions);
    // A failed export becomes a SyncFailure carrying the export's own message.
    if (!written.ok)
        throw SyncFailure(written.message);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SyncFailure(file.errorString());
    return splitByUid(file.readAll(), exportOptions.stamp);
}

} // namespace qm::syncstate
