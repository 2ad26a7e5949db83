// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/Step.h"
#include "history/WriteJournal.h"

namespace qm::history
{

class TableRows;

// An import of another program's calendar, as one step: "Import". Undo takes out everything the
// import wrote (the notes it appended or created, the categories it set, the appointments it
// added, changed or removed, the calendar items it stored or replaced, and the items' table with
// the file's user_version when the import made it), so that the same file imported again comes
// in again; redo puts it back exactly, row numbers included.
//
// Every row the import wrote is checked first, all of it by value: a row changed since, by the
// user or another program, makes the step refused as a whole (as for every other step), so
// nothing the user did after the import is thrown away. A table the import made is taken away
// only while it holds nothing but the import's rows.
//
// The step keeps, for each row, a fingerprint of what the row holds on the side the step stands
// on and the values of the other side only: before the first undo, the rows the import changed
// or removed as they were (the rows it added cost their number and fingerprint alone).
class ImportStep : public Step
{
public:
    // name: how the Edit menu names the step, when it is no import (a change to a repeating
    // appointment, written the same way).
    explicit ImportStep(FileWrites writes, QString name = {});

    QString name() const override;
    bool changesNothing() const override;
    const FileWrites& writes() const { return m_writes; }

protected:
    StepEffect apply(store::Connection& connection, Direction direction) override;
    void taken(Direction direction) override;

private:
    // "The appointment "Dentist" at 09:30 on ...", "The note or category of ...".
    static QString describe(const TableRows& rows, const QList<QVariant>& values);

    FileWrites m_writes;
    QString m_name;
    // The other side, made by apply() and taken once the file holds it.
    std::optional<FileWrites> m_turned;
};

} // namespace qm::history
