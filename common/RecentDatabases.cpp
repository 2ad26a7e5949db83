// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/RecentDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm
{

namespace
{

const QString kKey = u"RecentDatabases"_s;

// Two entries name the same file when their paths are equal after cleaning, or when both lead to
// one existing file (a link, or a name that differs in case where the system ignores case).
bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first == second;
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void store(const QStringList& entries)
{
    QSettings settings;
    if (entries.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, entries);
}

} // namespace

QStringList RecentDatabases::list()
{
    // What another program version or a hand edit left is read with care: only absolute paths,
    // each once, nine at most.
    QStringList entries;
    const QStringList stored = QSettings().value(kKey).toStringList();
    for (const QString& path : stored) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            continue;
        const QString clean = QDir::cleanPath(path);
        const bool known = std::any_of(entries.cbegin(), entries.cend(),
                                       [&](const QString& e) { return sameFile(e, clean); });
        if (!known)
            entries.append(clean);
        if (entries.size() == kMaxEntries)
            break;
    }
    return entries;
}

void RecentDatabases::add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = absolute(path);
    QStringList entries = list();
    entries.removeIf([&](const QString& e) { return sameFile(e, entry); });
    entries.prepend(entry);
    while (entries.size() > kMaxEntries)
        entries.removeLast();
    store(entries);
}

void RecentDatabases::remove(const QString& path)
{
    QStringList entries = list();
    const QString entry = absolute(path);
    entries.removeIf([&](const QString& e) { return sameFile(e, entry); });
    store(entries);
}

void RecentDatabases::clear()
{
    store({});
}

QString RecentDatabases::lastFolder()
{
    const QStringList entries = list();
    if (entries.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(entries.constFirst()).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

} // namespace qm
