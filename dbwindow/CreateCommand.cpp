// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/CreateCommand.h"

#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "common/Platform.h"
#include "dbwindow/FileFailure.h"
#include "dbwindow/FileRules.h"
#include "dbwindow/frmMain.h"
#include "store/Database.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

namespace
{

struct FieldLayout {
    const char16_t* name;
    int type;
    int size;
};

// The fields of the two tables, in the order they are made.
constexpr FieldLayout kAppointFields[] = {
    {u"Date", store::dbDate, 15},    {u"BeginTime", store::dbDate, 15},
    {u"EndTime", store::dbDate, 15}, {u"Desc", store::dbText, 50},
    {u"Picture", store::dbText, 50}, {u"TagVariant", store::dbDate, 15},
};
constexpr FieldLayout kMasterFields[] = {
    {u"Date", store::dbDate, 15},
    {u"Notes", store::dbMemo, 0},
    {u"StyleSet", store::dbText, 50},
};

template <std::size_t N>
store::TableDef tableDef(const store::Database& db, const QString& name,
                         const FieldLayout (&fields)[N])
{
    store::TableDef table = db.CreateTableDef(name);
    for (const FieldLayout& f : fields)
        table.appendField(db.CreateField(QString::fromUtf16(f.name), f.type, f.size));
    return table;
}

void showUnexpectedError(std::exception_ptr failure)
{
    const FailureReport report = describeFailure(failure);
    // The number is written as a signed number with room for its sign: " 3001", "-1".
    const QString number =
        report.number < 0 ? QString::number(report.number) : u' ' + QString::number(report.number);
    platform().MsgBox(frmMain::tr("Unexpected error: %1Error #: %2").arg(report.text, number),
                      kMbOkStop, frmMain::tr("Unexpected Error"));
}

// Makes the database file as createDatabaseFile does; made turns true once the engine has made
// the file, so that a failure after it knows the file at the path is this command's own.
bool makeDatabaseFile(const QString& path, bool& made)
{
    // Released (closed) on every way out, before a failure is handled.
    const std::unique_ptr<store::Database> db = store::Database::CreateDatabase(
        path, QString::fromUtf16(kCreateLocale.data(), kCreateLocale.size()), kCreateOptions);
    if (!db)
        return false;
    made = true;
    db->appendTableDef(tableDef(*db, u"Appoint"_s, kAppointFields));
    db->appendTableDef(tableDef(*db, u"Master"_s, kMasterFields));
    db->Close();
    return true;
}

// Moves the existing file the user chose to delete to the trash. Where the trash cannot take it,
// the file is deleted for good only when the user says so; Enter keeps it.
void deleteExistingFile(const QString& path, bool& deletingForGood)
{
    if (moveFileToTrash(path))
        return;
    if (platform().MsgBox(frmMain::tr("The file %1 cannot be moved to the trash. Do you wish to "
                                      "delete it for good? It cannot be brought back then.")
                              .arg(path),
                          kMbYesNoStop, frmMain::tr("Delete a File"), kAnswerNo) != kAnswerYes) {
        platform().MsgBox(frmMain::tr("Nothing was deleted: the file %1 is as it was.").arg(path),
                          kMbOk, frmMain::tr("Delete a File"));
        return;
    }
    deletingForGood = true;
    deleteFile(path);
}

} // namespace

bool createDatabaseFile(const QString& path)
{
    bool made = false;
    return makeDatabaseFile(path, made);
}

void runCreateCommand(frmMain& window)
{
    // The only files a failure may take away: the one this command made, and the one the user
    // chose to delete for good.
    bool madeHere = false;
    bool deletingForGood = false;
    try {
        if (!CheckDatabaseName(window.DBName->text())) {
            window.DBName->clear();
            ShowFileError(kRejectedName);
            window.DBName->setFocus();
            return;
        }
        if (window.Path->text().isEmpty()) {
            ShowFileError(kEmptyFolder);
            window.Path->setFocus();
            return;
        }
        platform().setScreenPointer(kPointerHourglass);
        // The file is the one the full path shows, even when the name was changed since.
        CurrentDatabase() = window.CompleteName->text();
        if (CurrentDatabase().isEmpty()) {
            platform().setScreenPointer(kPointerArrow);
            return;
        }
        if (DatabaseFileExists(CurrentDatabase())) {
            // An existing file is only ever set aside here; the next click makes the new one.
            // It may be years of someone's diary: Enter answers No to both questions, and the
            // file goes to the trash, from where it can be brought back; it is destroyed only
            // when the trash cannot take it and the user says so.
            platform().setScreenPointer(kPointerArrow);
            if (platform().MsgBox(frmMain::tr("File exists. Do you wish to delete it."),
                                  kMbYesNoStop, frmMain::tr("Duplicate File Name"),
                                  kAnswerNo) == kAnswerYes &&
                platform().MsgBox(frmMain::tr("Are you sure."), kMbYesNoStop,
                                  frmMain::tr("Delete a File"), kAnswerNo) == kAnswerYes)
                deleteExistingFile(CurrentDatabase(), deletingForGood);
            return;
        }
        if (!makeDatabaseFile(CurrentDatabase(), madeHere)) {
            platform().setScreenPointer(kPointerArrow);
            ShowFileError(kCouldNotCreate);
            deleteFile(CurrentDatabase());
            return;
        }
        platform().MsgBox(frmMain::tr("File %1 created successfully.").arg(CurrentDatabase()),
                          kMbOk, frmMain::tr("Success"));
    } catch (...) {
        showUnexpectedError(std::current_exception());
        // The half-made file goes. A file the command did not make (one that came in the way
        // of the new file, say) stays. When even that fails (a file the user may read but not
        // delete), the user is told so in the same way and the window carries on.
        try {
            if ((madeHere || deletingForGood) && DatabaseFileExists(CurrentDatabase()))
                deleteFile(CurrentDatabase());
        } catch (...) {
            showUnexpectedError(std::current_exception());
        }
    }
    platform().setScreenPointer(kPointerArrow);
    Forms::Show(u"frmMain"_s);
}

} // namespace qm::dbwindow
