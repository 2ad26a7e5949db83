// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar window's File menu on real files: the diary out to iCalendar and into another
// file, the shown view printed, previewed and written as a PDF, copies of the database, and the
// backup made when a file is opened.
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/printing/PrintDiary.h"
#include "tests/support/DesktopDataFolder.h"
#include "tests/support/Modal.h"
#include "tests/support/Wait.h"

#include "backup/BackupRunner.h"
#include "backup/RotatingBackup.h"
#include "calendar/FileMenu.h"
#include "calendar/FileTask.h"
#include "calendar/NotesEditor.h"
#include "calendar/OpeningBackup.h"
#include "calendar/widgets/SSDay.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/QtPlatform.h"
#include "common/UserOptions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using qm::calendar::frmCalendar;
using qm::calendar::TabStrip;

namespace qm::test
{

namespace
{

// The filter text as the fake platform logs it for iCalendar save and open dialogs.
const QString kIcsFilter = u"iCalendar Files | *.ics | All Files | *.*"_s;

class FileMenuTest : public CalendarWindowFixture
{
protected:
    // The menu's action of that object name, as the File menu holds it.
    static QAction* action(frmCalendar* w, const char* name)
    {
        // findChild searches the whole tree under the menu by object name; a missing action
        // records a failure and comes back as null.
        QAction* found = w->mnuFile->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QByteArray contentOf(const QString& file)
    {
        QFile f(file);
        // An unreadable or missing file gives an empty array, so checks such as
        // startsWith("%PDF-") fail instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Lets events run until the File menu's import or export has ended and its end was told.
    static void waitForTask(frmCalendar* w, int milliseconds = 60000)
    {
        // The result of qWaitFor is dropped; the ASSERT that follows reports a task still running
        // after the time limit, 60 seconds by default.
        static_cast<void>(
            QTest::qWaitFor([w] { return !w->fileMenu().task().isRunning(); }, milliseconds));
        ASSERT_FALSE(w->fileMenu().task().isRunning());
    }

    // An iCalendar file of events on one day after another from 2000-01-01 on.
    QString bigCalendar(int events) const
    {
        const QString file = dir.file(u"big.ics"_s);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//Big//EN\r\n");
        const QDate first(2000, 1, 1);
        for (int i = 0; i < events; ++i) {
            // Each %1 becomes the index and each %2 the date of day i. Event 0 has UID big-0 on
            // 20000101 from 09:00 to 10:00; event 1 falls on 20000102, and so on.
            out.write(u"BEGIN:VEVENT\r\nUID:big-%1\r\nDTSTART:%2T090000\r\nDTEND:%2T100000\r\n"
                      u"SUMMARY:Event %1\r\nEND:VEVENT\r\n"_s.arg(i)
                          .arg(first.addDays(i).toString(u"yyyyMMdd"_s))
                          .toUtf8());
        }
        out.write("END:VCALENDAR\r\n");
        return file;
    }

    // The files of the fixture's folder, the lock file and the opening backups left out.
    QStringList files() const
    {
        // Lists only the plain files directly in the folder; anything kept in a subfolder does not
        // show.
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

TEST_F(FileMenuTest, TheMenuHoldsItsActionsInOrderWithCtrlPForPrint)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    QStringList shown;
    for (QAction* a : w->mnuFile->actions())
        shown << (a->isSeparator() ? u"-"_s : a->objectName() + u' ' + a->text());
    EXPECT_EQ(shown, (QStringList{
                         u"actExportIcs &Export to iCalendar…"_s,
                         u"actImportIcs &Import from iCalendar…"_s, u"-"_s, u"actPrint &Print…"_s,
                         u"actPrintPreview Print Pre&view…"_s, u"actExportPdf Export as P&DF…"_s,
                         u"-"_s, u"actBackUpNow &Back Up Now…"_s, u"-"_s, u"actSyncSetup S&ync…"_s,
                         u"actSyncNow Sync &Now"_s, u"-"_s, u"mnuExitProgram E&xit Quillmere"_s}));

    // Ctrl+P prints the month shown, from wherever the focus is.
    const QString out = dir.file(u"printed.pdf"_s);
    // The path the fake print dialog answers with, where the printout is written as a PDF.
    platform.printedFiles.push_back(out);
    // The focus is put in the note editor to show the shortcut works from there too.
    w->Text1->setFocus();
    QTest::keyClick(w->Text1, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(platform.log().filter(u"PrintDialog"_s),
              QStringList{u"PrintDialog [Quillmere – December 2026] -> "_s + out});
    EXPECT_TRUE(contentOf(out).startsWith("%PDF-"));
    close(w);
}

TEST_F(FileMenuTest, ADiaryGoesOutThroughTheMenuAndIntoAnotherFile)
{
    // Each row holds a date, a note (NULL for the 24th) and a category.
    addMasterRows(path,
                  {{u"2026-12-05"_s, u"Dentist, then lunch;\nbring the forms"_s, u"Meeting"_s},
                   {u"2026-12-24"_s, QVariant(), u"Vacation"_s}});
    addAppointments(path, {u"2026-12-13 09:00 10:30 Breakfast 2026-11-01 08:00:00"_s,
                           u"2026-12-13 14:00 15:00 Walk 2026-11-01 08:00:01"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Typed without Enter: the export stores it first, so the file holds what the window shows.
    typeNote(w, u"Typed, not stored"_s);

    const QString calendar = dir.file(u"out.ics"_s);
    // The path the fake save dialog will answer with.
    platform.savedFiles.push_back(calendar);
    action(w, "actExportIcs")->trigger();
    waitForTask(w);
    // The log records the filter, the suggested folder and file name, and the answer given.
    EXPECT_EQ(platform.log().filter(u"SaveDialog"_s),
              QStringList{u"SaveDialog ["_s + kIcsFilter + u"] 1 in "_s + dir.path() +
                          u" P1996.ics -> "_s + calendar});
    // Three days are counted: the two added rows and the day the note was typed on, which the
    // export stored first.
    EXPECT_EQ(
        platform.messages(),
        QStringList{u"MsgBox 64 [Export to iCalendar] Exported 2 appointments and 3 days with "
                    u"a note or a category to "_s +
                    calendar + u'.'});
    // Read after the export, so the rows include the typed note the export stored.
    const QList<MasterRow> stored = masterRows(path);
    close(w);

    // Into a second file, shown on the Day tab of today: the window shows what came in.
    path = dir.file(u"SECOND.mdb"_s);
    createCalendarFile(path);
    w = open();
    ASSERT_NE(w, nullptr);
    clickTab(w, TabStrip::Day);
    EXPECT_EQ(w->SSDay1->Tasks().Count(), 0);
    platform.clearLog();
    platform.pickedFiles.push_back(calendar);
    action(w, "actImportIcs")->trigger();
    waitForTask(w);

    const QStringList messages = platform.messages();
    ASSERT_EQ(messages.size(), 1);
    // Two note texts come from the 5th and the typed day, since the 24th has none; two categories
    // come from the 5th and the 24th, since the typed day has none.
    EXPECT_TRUE(messages[0].startsWith(u"MsgBox 64 [Import from iCalendar] Imported from "_s +
                                       calendar +
                                       u": 2 appointments, 2 note texts and 2 day categories."_s))
        << messages[0].toStdString();
    EXPECT_EQ(w->SSDay1->Tasks().Count(), 2);
    EXPECT_EQ(w->Text1->toPlainText(), u"Typed, not stored"_s);
    EXPECT_EQ(monthColour(w, u"2026-12-05"_s), QColor(255, 255, 0));
    EXPECT_EQ(yearColour(w, u"2026-12-24"_s), QColor(0, 255, 0));

    // Sorted by date, so both files' rows are compared day by day whatever order the tables return
    // them in.
    auto sorted = [](QList<MasterRow> rows) {
        std::sort(rows.begin(), rows.end(), [](const MasterRow& a, const MasterRow& b) {
            return a.date.toString() < b.date.toString();
        });
        return rows;
    };
    const QList<MasterRow> imported = sorted(masterRows(path));
    const QList<MasterRow> exported = sorted(stored);
    ASSERT_EQ(imported.size(), exported.size());
    for (qsizetype i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(imported[i].date.toString(), exported[i].date.toString());
        EXPECT_EQ(imported[i].notes.toString(), exported[i].notes.toString());
        EXPECT_EQ(imported[i].styleSet.toString(), exported[i].styleSet.toString());
    }
    EXPECT_EQ(appointmentsOf(path, u"2026-12-13"_s),
              (QStringList{u"09:00 10:30 Breakfast"_s, u"14:00 15:00 Walk"_s}));
    close(w);
}

TEST_F(FileMenuTest, AnExportIsToldWholeInABoxHoweverLongItsPath)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"A note"_s, u"Event"_s}});
    addAppointments(path, {u"2026-12-13 09:00 10:30 Breakfast 2026-11-01 08:00:00"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // The label's width and the wrapping checked below depend on the window being at its designed
    // size.
    ASSERT_EQ(w->size(), w->sizeHint()) << "the window at its designed size";
    const QString deep =
        dir.file(u"a-folder-with-a-rather-long-name-for-the-exports-of-the-whole-family/"
                 u"and-below-it-another-one-for-this-year"_s);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString calendar = QDir(deep).filePath(u"our-family-calendar-exported-today.ics"_s);
    const QString told =
        u"Exported 1 appointment and 1 day with a note or a category to "_s + calendar + u'.';

    // The box the user meets, shown by the desktop's own platform.
    QString shown;
    bool wholeInView = false;
    // Each message goes to a real QtPlatform box. whenModalShown is set up before the box opens,
    // because MsgBox does not return while the box is shown.
    platform.onMsgBox = [&](const QString& text) {
        whenModalShown(w, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text();
            auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
            ASSERT_NE(label, nullptr);
            // Every line of the text fits the label, and the label is tall enough for them all.
            const QRect room = label->contentsRect();
            // The size the text needs when wrapped within the label's content area, compared with
            // that area below.
            const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap, text);
            wholeInView = needed.width() <= room.width() && needed.height() <= room.height() &&
                          label->isVisible();
        });
        QtPlatform().MsgBox(text, kMbOkInformation, u"Export to iCalendar"_s);
    };
    platform.savedFiles.push_back(calendar);
    action(w, "actExportIcs")->trigger();
    waitForTask(w);
    platform.onMsgBox = nullptr;
    EXPECT_EQ(platform.messages(), QStringList{u"MsgBox 64 [Export to iCalendar] "_s + told});
    EXPECT_EQ(shown, told);
    EXPECT_TRUE(wholeInView);
    // Nothing of it is left in the status line, beside the counts.
    EXPECT_TRUE(w->statusLine->currentMessage().isEmpty());
    close(w);
}

TEST_F(FileMenuTest, AnImportThatFailsChangesNothingAndSaysWhy)
{
    // The row that must come through the failed import unchanged.
    addMasterRows(path, {{u"2026-12-05"_s, u"kept"_s, u"Event"_s}});
    const QString text = dir.file(u"notes.ics"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text, so the import has nothing it can read as a calendar.
    file.write("Just a note, no calendar.\n");
    file.close();
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    platform.clearLog();
    platform.pickedFiles.push_back(text);
    action(w, "actImportIcs")->trigger();
    waitForTask(w);
    const QStringList messages = platform.messages();
    ASSERT_EQ(messages.size(), 1);
    // Code 16 marks an error box, where a successful import gives 64.
    EXPECT_TRUE(messages[0].startsWith(u"MsgBox 16 [Import from iCalendar] "_s));
    EXPECT_TRUE(messages[0].contains(text)) << messages[0].toStdString();
    EXPECT_EQ(masterRows(path), (QList<MasterRow>{{u"2026-12-05"_s, u"kept"_s, u"Event"_s}}));
    close(w);
}

TEST_F(FileMenuTest, AnExportToAFullDiskSaysWhyInsteadOfTellingItWasWritten)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"kept"_s, u"Event"_s}});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* action;
        QString title;
    } cases[] = {
        {"actExportIcs", u"Export to iCalendar"_s},
        {"actExportPdf", u"Export as PDF"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        platform.clearLog();
        w->statusLine->clearMessage();
        // Writing to /dev/full fails with "no space left on device", so each export meets a full
        // disk.
        platform.savedFiles.push_back(u"/dev/full"_s);
        action(w, c.action)->trigger();
        // Waits for the message, since the export may end after trigger() has returned.
        waitUntil([this] { return !platform.messages().isEmpty(); });
        const QStringList messages = platform.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(u"MsgBox 16 ["_s + c.title + u"] "_s))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(u"the disk is full"_s)) << messages[0].toStdString();
        EXPECT_TRUE(w->statusLine->currentMessage().isEmpty())
            << w->statusLine->currentMessage().toStdString();
        struct stat device {
        };
        // /dev/full must still be a character device afterwards, so the export is checked not to
        // have replaced it with a file of its own.
        ASSERT_EQ(::stat("/dev/full", &device), 0);
        EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the device was replaced";
    }
    close(w);
}

TEST_F(FileMenuTest, AnImportRunsUnderAProgressDialogWhileTheWindowGoesOn)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"kept"_s, u"Event"_s}});
    // 20000 events on consecutive days, enough for the import to still be running when trigger()
    // returns.
    const QString calendar = bigCalendar(20000);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    platform.clearLog();
    // A timer of the window's thread goes on firing while the file is read and written.
    int ticks = 0;
    int ticksWhileRunning = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (w->fileMenu().task().isRunning())
            ++ticksWhileRunning;
    });
    ticker.start();
    platform.pickedFiles.push_back(calendar);
    action(w, "actImportIcs")->trigger();

    // The import returns at once and goes on in the background.
    ASSERT_TRUE(w->fileMenu().task().isRunning());
    auto* progress = w->findChild<QProgressDialog*>(u"importProgress"_s);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    EXPECT_EQ(progress->windowTitle(), u"Import from iCalendar"_s);
    // aboutToShow is emitted by hand so the menu updates which actions are enabled; both are
    // disabled while a task runs.
    Q_EMIT w->mnuFile->aboutToShow();
    EXPECT_FALSE(action(w, "actImportIcs")->isEnabled());
    EXPECT_FALSE(action(w, "actExportIcs")->isEnabled());

    waitForTask(w);
    EXPECT_GT(ticksWhileRunning, 0);
    // The progress dialog no longer exists once the task has ended.
    EXPECT_EQ(w->findChild<QProgressDialog*>(u"importProgress"_s), nullptr);
    const QStringList messages = platform.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"MsgBox 64 [Import from iCalendar] Imported from "_s +
                                       calendar + u": 20000 appointments"_s))
        << messages[0].toStdString();
    // The first event of the big file arrived with its times and summary.
    EXPECT_EQ(appointmentsOf(path, u"2000-01-01"_s), QStringList{u"09:00 10:00 Event 0"_s});
    close(w);
}

TEST_F(FileMenuTest, ACancelledOrInterruptedImportOrExportLeavesEverythingAsItWas)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"kept"_s, u"Event"_s}});
    addAppointments(path, {u"2026-12-13 09:00 10:30 Breakfast 2026-11-01 08:00:00"_s});
    // Made once and used by both import cases.
    const QString calendar = bigCalendar(20000);
    const QString exported = dir.file(u"out.ics"_s);
    const QList<MasterRow> rows = masterRows(path);
    const struct {
        const char* action;
        const char* dialog;
        bool closeWindow; // else Cancel is clicked
    } cases[] = {
        {"actImportIcs", "importProgress", false},
        {"actImportIcs", "importProgress", true},
        {"actExportIcs", "exportProgress", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.closeWindow ? " closed" : " cancelled"));
        if (std::string_view(c.action) == "actExportIcs") {
            // Enough to export that Cancel comes while the file is being written.
            QStringList many;
            // The keys are one second apart from 1995-01-01 00:00:00, so each of the 20000
            // appointments has its own key; i = 61 gives 00:01:01.
            const QDateTime key(QDate(1995, 1, 1), QTime(0, 0));
            for (int i = 0; i < 20000; ++i)
                many << u"1995-01-01 09:00 10:00 Many "_s +
                            key.addSecs(i).toString(u"yyyy-MM-dd HH:mm:ss"_s);
            // Added only in the export case, after the two import cases; the master rows compared
            // below are not touched by appointments.
            addAppointments(path, many);
        }
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        platform.clearLog();
        // Both answers are queued, so whichever dialog the action opens gets a path.
        platform.pickedFiles.push_back(calendar);
        platform.savedFiles.push_back(exported);
        action(w, c.action)->trigger();
        ASSERT_TRUE(w->fileMenu().task().isRunning());
        if (c.closeWindow) {
            // Closing the window while the task runs is the interrupted case.
            close(w);
        } else {
            auto* progress = w->findChild<QProgressDialog*>(QString::fromLatin1(c.dialog));
            ASSERT_NE(progress, nullptr);
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            // Clicking Cancel must end the task with an information box saying nothing was done.
            QTest::mouseClick(cancel, Qt::LeftButton);
            waitForTask(w);
            ASSERT_EQ(platform.messages().size(), 1);
            EXPECT_TRUE(platform.messages()[0].startsWith(u"MsgBox 64 ["_s));
            EXPECT_TRUE(platform.messages()[0].contains(u"was cancelled. Nothing was"_s))
                << platform.messages()[0].toStdString();
            close(w);
        }
        if (c.closeWindow) {
            // An interrupted task tells nothing after its window has closed.
            EXPECT_TRUE(platform.messages().isEmpty())
                << platform.messages().join(u'\n').toStdString();
        }
        EXPECT_EQ(masterRows(path), rows);
        // No day of the big calendar was kept and no export file was left behind.
        EXPECT_EQ(appointmentsOf(path, u"2000-01-01"_s), QStringList());
        EXPECT_FALSE(QFile::exists(exported));
        // Unused queued answers are dropped so they do not reach the next case.
        platform.pickedFiles.clear();
        platform.savedFiles.clear();
    }
}

TEST_F(FileMenuTest, EachTabIsPrintedPreviewedAndWrittenAsAPdfOfItsOwn)
{
    addMasterRows(path, {{u"2026-12-13"_s, u"Today's note"_s, u"Event"_s}});
    addAppointments(path, {u"2026-12-13 09:00 10:30 Breakfast 2026-11-01 08:00:00"_s});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        int tab;
        QString name;  // the PDF's suggested name
        QString title; // what the pages are of
    } cases[] = {
        {TabStrip::Month, u"P1996-2026-12.pdf"_s, u"December 2026"_s},
        {TabStrip::Year, u"P1996-2026.pdf"_s, u"2026"_s},
        {TabStrip::Day, u"P1996-2026-12-13.pdf"_s, u"Sunday, December 13, 2026"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        clickTab(w, c.tab);
        platform.clearLog();

        const QString pdf = dir.file(c.name);
        platform.savedFiles.push_back(pdf);
        action(w, "actExportPdf")->trigger();
        // A PDF of one page titled after the shown view is written to the chosen path and reported
        // in an information box.
        EXPECT_EQ(platform.log(),
                  (QStringList{u"SaveDialog [PDF Files | *.pdf] 1 in "_s + dir.path() + u' ' +
                                   c.name + u" -> "_s + pdf,
                               u"Pointer 11"_s, u"Pointer 1"_s,
                               u"MsgBox 64 [Export as PDF] "_s + c.title + u" of "_s + path +
                                   u" written to "_s + pdf + u" (1 page)."_s}));
        EXPECT_TRUE(contentOf(pdf).startsWith("%PDF-"));
        EXPECT_TRUE(pdfText(pdf).contains(c.title));

        const QString printed = dir.file(u"printed.pdf"_s);
        platform.printedFiles.push_back(printed);
        platform.clearLog();
        action(w, "actPrint")->trigger();
        EXPECT_TRUE(pdfText(printed).contains(c.title));
        EXPECT_EQ(platform.messages(), QStringList{u"MsgBox 64 [Print] Quillmere – "_s + c.title +
                                                   u" was sent to the printer."_s});
        QFile::remove(printed);
        platform.clearLog();

        // The preview shows the pages; it is closed as the user closes it.
        int previewPages = 0;
        QString previewTitle;
        // Set up before the trigger because the preview is modal and trigger() does not return
        // until it is closed.
        whenModalShown(w, [&](QWidget* modal) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            ASSERT_NE(preview, nullptr);
            previewTitle = preview->windowTitle();
            auto* pages = preview->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            // Waits until the preview has laid out at least one page.
            waitUntil([pages] { return pages->pageCount() > 0; });
            previewPages = pages->pageCount();
        });
        action(w, "actPrintPreview")->trigger();
        EXPECT_GT(previewPages, 0);
        EXPECT_EQ(previewTitle, u"Print Preview - Quillmere – "_s + c.title);
        EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();
    }
    close(w);
}

TEST_F(FileMenuTest, BackUpNowMakesACopyTheProgramOpensLikeAnyOther)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"A note"_s, u"Event"_s}});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    typeNote(w, u"Typed, not stored"_s);
    platform.clearLog();
    const QString copy = dir.file(u"copy.mdb"_s);
    platform.savedFiles.push_back(copy);
    action(w, "actBackUpNow")->trigger();
    // The action is disabled while the copy is made and enabled again once its message has been
    // shown.
    EXPECT_FALSE(action(w, "actBackUpNow")->isEnabled());
    waitUntil([this] { return platform.messages().size() == 1; });
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(action(w, "actBackUpNow")->isEnabled());
    const QStringList log = platform.log();
    // Four entries: the save dialog, two Pointer entries and the closing message.
    ASSERT_EQ(log.size(), 4) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], u"SaveDialog [Quillmere Databases | *.mdb] 1 in "_s + dir.path() +
                          u" P1996-backup-20261213.mdb -> "_s + copy);
    EXPECT_EQ(log[1], u"Pointer 11"_s);
    EXPECT_EQ(log[2], u"Pointer 1"_s);
    EXPECT_TRUE(log[3].startsWith(u"MsgBox 64 [Back Up Now] "_s)) << log[3].toStdString();
    EXPECT_EQ(masterRows(copy), masterRows(path));
    // Two rows: the added one and the typed note, stored before the copy was made.
    EXPECT_EQ(masterRows(copy).size(), 2);
    close(w);

    // The copy opens in the window as the original does.
    path = copy;
    platform.clearLog();
    w = open();
    ASSERT_NE(w, nullptr);
    // The copy shows the 5th's category colour just as the original does.
    EXPECT_EQ(monthColour(w, u"2026-12-05"_s), QColor(255, 0, 0));
    EXPECT_TRUE(platform.messages().isEmpty());
    close(w);
}

TEST_F(FileMenuTest, ACancelledDialogDoesNothing)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"A note"_s, u"Event"_s}});
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    // Waits for the backup made on opening, so it cannot add a file while the folder is compared.
    w->openingBackup().runner().wait();
    const QStringList before = files();
    const QList<MasterRow> rows = masterRows(path);
    // Each file dialog is titled with its task; the print dialog is the printer's own.
    const struct {
        const char* name;
        QString dialogTitle;
    } actions[] = {
        {"actExportIcs", u"Export to iCalendar"_s},
        {"actImportIcs", u"Import from iCalendar"_s},
        {"actPrint", {}},
        {"actExportPdf", u"Export as PDF"_s},
        {"actBackUpNow", u"Back Up Now"_s},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        platform.clearLog();
        action(w, a.name)->trigger();
        const QStringList log = platform.log();
        ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
        // Each action shows exactly one dialog, and an empty queue answers it with no path.
        EXPECT_TRUE(log[0].endsWith(u" -> "_s)) << log[0].toStdString();
        // No copy was started by any of them.
        EXPECT_FALSE(w->fileMenu().copies().isRunning());
        if (!a.dialogTitle.isEmpty()) {
            EXPECT_EQ(platform.lastDialog().title, a.dialogTitle);
        }
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(masterRows(path), rows);
    close(w);
}

TEST_F(FileMenuTest, AReadOnlyDatabaseTakesNoImport)
{
    // A process running as root can write a file whatever its permissions, so the check would not
    // hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every file";
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    Q_EMIT w->mnuFile->aboutToShow();
    EXPECT_FALSE(action(w, "actImportIcs")->isEnabled());
    platform.clearLog();
    // Called directly to get past the disabled action; the refusal must name the database and why.
    w->fileMenu().importIcs();
    EXPECT_EQ(platform.log(),
              QStringList{u"MsgBox 16 [Import from iCalendar] The database "_s + path +
                          u" is read-only: nothing can be imported into it."_s});
    close(w);
    // The owner's write permission is given back.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FileMenuTest, OpeningAFileMakesABackupAfterTheFirstPaintWhereTheUserChose)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"A note"_s, u"Event"_s}});
    // The user's data folder is placed under share in the fixture's folder.
    const DesktopDataFolder data(dir.file(u"share"_s));
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside the database" : "in the user's data folder");
        UserOptions::setBackupsBesideDiary(beside);
        // Beside the diary the folder is Backups; otherwise it is share/quillmere/backups under a
        // name taken from backupFolderFor(path).
        const QString folder =
            beside ? dir.file(u"Backups"_s)
                   : QDir(dir.file(u"share/quillmere/backups"_s))
                         .filePath(QFileInfo(backup::backupFolderFor(path)).fileName());
        frmCalendar* w = open();
        ASSERT_NE(w, nullptr);
        QStringList backups;
        // Waits for exactly one rotated backup of the diary in the chosen folder.
        waitUntil([&] {
            backups = backup::rotatedBackups(folder, path);
            return backups.size() == 1;
        });
        ASSERT_EQ(backups.size(), 1);
        // wait() gives the backup's result, whose path must be the file found.
        const backup::BackupResult made = w->openingBackup().runner().wait();
        EXPECT_TRUE(made.ok) << made.message.toStdString();
        EXPECT_EQ(made.path, backups[0]);
        EXPECT_EQ(masterRows(backups[0]), masterRows(path));
        EXPECT_TRUE(w->statusLine->currentMessage().isEmpty());
        EXPECT_TRUE(platform.messages().isEmpty());
        // Nothing is written beside the database unless the user chose so.
        EXPECT_EQ(QFileInfo::exists(dir.file(u"Backups"_s)), beside);
        close(w);
    }
}

// A diary opened again with no change since its newest backup gets no new one; a change in the
// window, or by another program while the window was closed, does.
TEST_F(FileMenuTest, OpeningMakesABackupOnlyWhenTheDiaryChangedSinceTheNewest)
{
    addMasterRows(path, {{u"2026-12-05"_s, u"A note"_s, u"Event"_s}});
    const DesktopDataFolder data(dir.file(u"share"_s));
    UserOptions::setBackupsBesideDiary(true);
    const QString folder = dir.file(u"Backups"_s);
    // Opens the window, lets its backup end, and gives what the backup did.
    auto openAndBackUp = [&](const std::function<void(frmCalendar*)>& step) {
        frmCalendar* w = open();
        EXPECT_NE(w, nullptr);
        if (!w)
            return backup::BackupResult();
        backup::BackupRunner& runner = w->openingBackup().runner();
        // Waits until the backup has ended with success, so the window is not closed while it
        // runs.
        waitUntil([&] { return !runner.isRunning() && runner.wait().ok; });
        const backup::BackupResult made = runner.wait();
        if (step)
            step(w);
        close(w);
        return made;
    };

    // The first opening of a diary makes what the window keeps in it of its own.
    openAndBackUp({});
    // The second opening backs up the file as the first opening left it.
    const backup::BackupResult first = openAndBackUp({});
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    const backup::BackupResult again = openAndBackUp({});
    // A third opening with no change is skipped and points at the same newest backup.
    EXPECT_TRUE(again.ok && again.skipped) << again.message.toStdString();
    EXPECT_EQ(again.path, first.path);
    const qsizetype backups = backup::rotatedBackups(folder, path).size();

    // Marked in the window: the next opening backs it up.
    openAndBackUp([&](frmCalendar* w) {
        clickMonthDay(w, QDate(2026, 12, 9));
        // Marks the 9th through option 2, which changes the diary.
        clickOption(w, 2);
    });
    const auto marked = masterRows(path);
    const backup::BackupResult afterMark = openAndBackUp({});
    EXPECT_FALSE(afterMark.skipped);
    EXPECT_EQ(masterRows(afterMark.path), marked);
    EXPECT_EQ(backup::rotatedBackups(folder, path).size(), backups + 1);

    // Another program writes the file.
    addMasterRows(path, {{u"2026-12-07"_s, u"From elsewhere"_s, u""_s}});
    const backup::BackupResult afterOther = openAndBackUp({});
    EXPECT_FALSE(afterOther.skipped);
    EXPECT_EQ(masterRows(afterOther.path), masterRows(path));
    // Each change since the newest backup adds one backup.
    EXPECT_EQ(backup::rotatedBackups(folder, path).size(), backups + 2);
}

TEST_F(FileMenuTest, ABackupThatCouldNotBeMadeIsToldInTheWholeStatusLine)
{
    // Neither place takes files: a plain file where either folder would have to be made.
    for (const QString& name : {u"plain"_s, u"Backups"_s}) {
        // A plain file named plain and another named Backups stand where a folder would have to be
        // made, so neither place can hold a backup.
        QFile blocker(dir.file(name));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The data folder lies under the plain file, so it cannot be created.
    const DesktopDataFolder data(dir.file(u"plain/share"_s));
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    auto* counts = w->statusLine->findChild<QLabel*>(u"lblCounts"_s);
    ASSERT_NE(counts, nullptr);
    EXPECT_TRUE(counts->isVisible());
    // The message is waited for because the backup runs after the window opens.
    waitUntil([&] { return !w->statusLine->currentMessage().isEmpty(); });
    EXPECT_EQ(w->statusLine->currentMessage(),
              u"No backup of %1 was made: neither its folder nor the user's data folder can be "
              u"written to."_s.arg(path));
    EXPECT_TRUE(platform.messages().isEmpty());
    // The counts make room for the message while it shows, and come back after it.
    EXPECT_FALSE(counts->isVisible());
    w->statusLine->clearMessage();
    EXPECT_TRUE(counts->isVisible());
    close(w);
}

} // namespace

} // namespace qm::test
