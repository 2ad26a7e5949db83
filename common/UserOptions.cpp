// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/UserOptions.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace qm
{

namespace
{

const QString kOpenLastDiary = u"Options/OpenLastDiaryAtStart"_s;
const QString kBackupsBesideDiary = u"Options/BackupsBesideDiary"_s;

bool read(const QString& key)
{
    return QSettings().value(key, false).toBool();
}

void write(const QString& key, bool on)
{
    QSettings settings;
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

} // namespace qm
