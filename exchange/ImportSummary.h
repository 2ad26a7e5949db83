// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ImportRemark.h"
#include "exchange/KeptProperties.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace qm::exchange
{

// What an import added to the diary, what it left out or changed and why; or, when ok is false,
// why it added nothing at all.
struct ImportSummary {
    bool ok = false;
    // Stopped by the user: nothing was added.
    bool cancelled = false;
    QString message; // when not ok: the failure, naming the file
    QString fileName;
    int appointmentsAdded = 0;
    int noteTextsAdded = 0;
    int categoriesSet = 0;
    // Events imported before that the file gave again in a later version: their appointments
    // changed in place, or removed for a cancellation.
    int eventsUpdated = 0;
    int eventsCancelled = 0;
    // Repeating events kept whole, whose occurrences from seriesFrom to seriesTo are in the
    // diary.
    int seriesKept = 0;
    QDate seriesFrom, seriesTo;
    // What the events added hold that the diary keeps with their appointments without showing.
    KeptProperties kept;
    // What the file's all-day and repeating events hold that was neither shown nor kept.
    KeptProperties notKept;
    // The file was not UTF-8 and was read in the Windows-1252 code page.
    bool readAsWindows1252 = false;
    QList<ImportRemark> remarks;
    // Remarks of a kind beyond the first kKeptRemarks are counted here and not kept: reading a
    // file of a million events into the diary that has them tells a million "already there".
    static constexpr int kKeptRemarks = 1000;
    std::array<int, ImportRemark::kKinds> untold{};
    std::array<int, ImportRemark::kKinds> told{}; // the remarks of each kind kept

    // Adds a remark, or counts it once kKeptRemarks of its kind are kept.
    void remark(ImportRemark remark);
    // Adds the remarks of another summary after this one's.
    void addRemarksOf(const ImportSummary& other);
    int count(ImportRemark::Kind kind) const;
    // The text for the user: the counts, then a line of what was kept without being shown and
    // one of what was not kept, then one line for each kind of remark with a few of
    // its items.
    QString text() const;
};

} // namespace qm::exchange
