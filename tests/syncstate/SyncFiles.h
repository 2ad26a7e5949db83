// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "syncstate/DiaryResource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace qm::test
{

// The zone every sync test keeps its diaries in, so that runs do not depend on the machine.
QTimeZone diaryZone();

// A diary's resources by UID, written with that stamp (second precision) in diaryZone().
QHash<QString, syncstate::DiaryResource> resourcesByUid(const QString& diaryPath,
                                                        const QDateTime& stamp = {});

// Runs SQL on a diary file through the engine alone, as another program would; fails the test
// when the engine refuses it.
void runSql(const QString& path, const QString& sql);

// Imports an iCalendar text (plain line breaks) into a diary; fails the test unless it is taken.
void importText(const QString& diaryPath, const QString& text);

} // namespace qm::test
