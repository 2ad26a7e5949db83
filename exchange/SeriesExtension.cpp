// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/SeriesExtension.h"

#include "exchange/CalendarReader.h"
#include "exchange/DiaryFile.h"
#include "exchange/DiaryWriter.h"
#include "exchange/ItemStore.h"
#include "exchange/SeriesWindow.h"
#include "store/Connection.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace qm::exchange
{

int extendSeries(const QString& diaryPath, const ImportOptions& options)
{
    DiaryFile diary(diaryPath, false);
    ItemStore items(diary.connection());
    const QList<ItemStore::Item> due =
        items.seriesEndingBefore(seriesWindow(options.today, options.showUntil).to);
    if (due.isEmpty())
        return 0;

    // The kept events read again as one calendar: as the same version of what the diary has, they
    // add only the occurrences it has no row for.
    QByteArray text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmere//Quillmere Diary//EN\r\n";
    QSet<QString> zones;
    for (const ItemStore::Item& item : due) {
        if (!zones.contains(item.zones)) {
            zones.insert(item.zones);
            text += item.zones.toUtf8();
        }
    }
    for (const ItemStore::Item& item : due) {
        text += item.component.toUtf8();
        for (const ItemStore::Item& override : items.overrides(item.uid))
            text += override.component.toUtf8();
    }
    text += "END:VCALENDAR\r\n";

    const IncomingCalendar incoming = CalendarReader(options).readText(text, diaryPath);
    ImportSummary summary;
    DiaryWriter writer(diary);
    diary.connection().write([&] { writer.add(incoming, summary); });
    return summary.appointmentsAdded + summary.noteTextsAdded;
}

} // namespace qm::exchange
