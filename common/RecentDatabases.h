// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm
{

// The databases the program opened, most recent first: at most nine, each once, by its absolute
// path. They live in the user's settings (QSettings with the application's names), so that the
// database window can offer them again at the next start and its file dialog can begin in the
// folder the user worked in last. Only a database the calendar window opened is added: a file that
// could not be opened is never offered.
class RecentDatabases
{
public:
    static constexpr int kMaxEntries = 9;

    static QStringList list();
    // Puts the database first, taking out an earlier entry of the same file and the oldest entry
    // beyond the ninth.
    static void add(const QString& path);
    static void remove(const QString& path);
    static void clear();
    // The folder of the database opened last, while that folder exists; empty otherwise.
    static QString lastFolder();
};

} // namespace qm
