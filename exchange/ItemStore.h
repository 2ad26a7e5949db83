// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace qm::store
{
class Connection;
}

namespace qm::exchange
{

// The calendar items of a diary file: for each event taken from another program, its UID, its
// whole text as it came (so that what the diary does not show goes out again untouched), the
// VTIMEZONEs it names, and the appointment row it became, with that row's fields as the import
// wrote them (so that an export can tell what the user has changed since).
//
// The items live in a table of their own, CalendarItems, made in the transaction of the first
// import that keeps an item, which also raises the file's user_version to kFileVersion. A diary
// that never had one is read and written exactly as before; the tables Appoint and Master are
// never changed by it.
class ItemStore
{
public:
    // The user_version of a diary file that holds calendar items.
    static constexpr int kFileVersion = 2;

    struct Item {
        qint64 id = 0;
        QString uid; // empty for an event that came without one
        QString recurrenceId;
        QString component; // the VEVENT's text
        QString zones;     // the VTIMEZONEs its TZIDs name, as the file gave them
        // The appointment row the item became, and its fields as the import wrote them. No key:
        // a cancelled event, kept as the file called it off and never written out.
        QString appointmentKey;
        QString day, begin, end, summary;
        QString dayCategory; // the day's category once the import was done
    };

    explicit ItemStore(store::Connection& connection);

    // Whether the file has the table; a cheap look at the schema the connection keeps.
    bool exists() const;

    // The item with that UID and recurrence id, if the file has one.
    std::optional<Item> find(const QString& uid, const QString& recurrenceId) const;

    // Stores a new item (id 0), or replaces the one with that id. Makes the table first when the
    // file has none. Runs inside the caller's transaction.
    qint64 put(const Item& item);

    void setDayCategory(qint64 id, const QString& category);

private:
    void create();

    store::Connection& m_connection;
};

} // namespace qm::exchange
