// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/UserOptions.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace qm
{

namespace
{

// Keeps the user's on/off options and the default reminder for new appointments in QSettings, each
// under its own key in the Options group.
const QString kOpenLastDiary = u"Options/OpenLastDiaryAtStart"_s;
const QString kBackupsBesideDiary = u"Options/BackupsBesideDiary"_s;
const QString kNewAppointmentReminder = u"Options/NewAppointmentReminder"_s;

bool read(const QString& key)
{
    return QSettings().value(key, false).toBool();
}

void write(const QString& key, bool on)
{
    QSettings settings;
    // Off is stored as no key at all, so a missing key and false read alike, and the settings hold
    // only what the user turned on.
    if (on)
        settings.setValue(key, true);
    else
        settings.remove(key);
}

} // namespace

bool UserOptions::openLastDiaryAtStart()
{
    return read(kOpenLastDiary);
}

void UserOptions::setOpenLastDiaryAtStart(bool on)
{
    write(kOpenLastDiary, on);
}

bool UserOptions::backupsBesideDiary()
{
    return read(kBackupsBesideDiary);
}

void UserOptions::setBackupsBesideDiary(bool on)
{
    write(kBackupsBesideDiary, on);
}

std::optional<qint64> UserOptions::newAppointmentReminder()
{
    bool ok = false;
    const qint64 seconds = QSettings().value(kNewAppointmentReminder).toLongLong(&ok);
    // A missing, non-numeric or negative value means no reminder; 0 is a valid choice and is kept.
    if (!ok || seconds < 0)
        return std::nullopt;
    return seconds;
}

void UserOptions::setNewAppointmentReminder(std::optional<qint64> secondsBefore)
{
    QSettings settings;
    if (secondsBefore && *secondsBefore >= 0)
        settings.setValue(kNewAppointmentReminder, *secondsBefore);
    else
        settings.remove(kNewAppointmentReminder);
}

} // namespace qm
