// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the pictures of the calendar window for the documentation: the real window on a small
// calendar with notes, appointments and coloured days, saved as a PNG. Given a folder as well,
// it also saves close-ups there: today marked on an Event day in the month view
// (today-on-event), the marks of the days in the month view (month-marks) and in the year view
// (year-marks), the year view's selected and focused day (year-focus) and the tab strip
// (tab-strip), each named with "@2x" when the screen is scaled to 200 %; at 100 % also a search
// with its results and the counts of three selected days (calendar-search), the window
// maximised on the screen (calendar-maximised) and its month view there, whose cells then tell
// each day's note and appointments (month-cells).
//
// Run under a virtual screen, at 100 % and at 200 %:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/calendar/calendar_screenshot
//   docs/calendar-window.png docs
//   QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2560x1600x24"
//   build/tests/calendar/calendar_screenshot /tmp/window@2x.png docs
// With QM_SCREENSHOT_DARK=1 every window is shown as on a desktop with a dark palette: the
// calendar window on the Month tab is the picture named first, and the folder gets one picture of
// each other window and dialog, named <window>-dark.png (the Year and Day tabs, a search, Go to
// Date, a message box, the database, About, loading and help windows):
//   QM_SCREENSHOT_DARK=1 xvfb-run -a -s "-screen 0 1280x800x24"
//   build/tests/calendar/calendar_screenshot docs/calendar-window-dark.png docs
#include "app/AuthorFrm.h"
#include "app/Splash.h"
#include "calendar/CalendarSearch.h"
#include "calendar/MarkAsGroup.h"
#include "calendar/frmCalendar.h"
#include "calendar/frmGoToDate.h"
#include "calendar/widgets/SSMonth.h"
#include "calendar/widgets/SSYear.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "dbwindow/frmMain.h"
#include "help/frmHelp.h"
#include "search/DiaryIndex.h"
#include "tests/calendar/CalendarFile.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

bool saveWindow(QWidget* window, const QString& folder, const QString& name)
{
    const QString file = QDir(folder).filePath(name + u".png"_s);
    const bool ok = window && window->grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(file));
    return ok;
}

// Shows a top-level window of its own, takes its picture and closes it again.
bool saveOwnWindow(QWidget* window, const QString& folder, const QString& name)
{
    window->show();
    static_cast<void>(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
    const bool ok = saveWindow(window, folder, name);
    window->close();
    delete window;
    return ok;
}

// The other windows and dialogs under the dark palette, each as <window>-dark.png.
// Selects a day and, with Ctrl, more days in the month, then searches for "meeting" beside it:
// the list of results once the search has answered, or nullptr where the window has none.
QListWidget* searchBesideTheMonth(qm::calendar::frmCalendar* w, QDate first,
                                  std::initializer_list<QDate> more)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    QTest::mouseClick(w->SSMonth1, Qt::LeftButton, Qt::NoModifier,
                      w->SSMonth1->dayRect(first).center());
    for (QDate day : more)
        QTest::mouseClick(w->SSMonth1, Qt::LeftButton, Qt::ControlModifier,
                          w->SSMonth1->dayRect(day).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    auto* field = w->findChild<QLineEdit*>(u"txtSearch"_s);
    auto* list = w->findChild<QListWidget*>(u"lstSearchResults"_s);
    if (!field || !list)
        return nullptr;
    QTest::keyClicks(field, u"meeting"_s);
    static_cast<void>(QTest::qWaitFor([&] { return !w->search()->index().isBuilding(); }, 20000));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(300);
    return list;
}

bool saveDarkWindows(qm::calendar::frmCalendar* w, const QString& folder, QDate selected)
{
    bool saved = true;
    // The Year and the Day tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
    QTest::qWait(200);
    saved = saveWindow(w, folder, u"year-view-dark"_s) && saved;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    QTest::qWait(200);
    saved = saveWindow(w, folder, u"day-view-dark"_s) && saved;

    // A search beside the month, three days selected with their counts in the status line.
    if (QListWidget* list =
            searchBesideTheMonth(w, selected.addDays(-9), {selected, selected.addDays(5)})) {
        saved = list->count() > 0 && saveWindow(w, folder, u"calendar-search-dark"_s) && saved;
        QTest::keyClick(list, Qt::Key_Escape);
    } else {
        saved = false;
    }

    // Go to Date, and the message box it shows for a text that is no date.
    QTest::keyClick(w, Qt::Key_G, Qt::ControlModifier);
    auto* goTo = w->findChild<qm::calendar::frmGoToDate*>();
    if (goTo && QTest::qWaitForWindowExposed(goTo)) {
        QTest::qWait(200);
        saved = saveWindow(goTo, folder, u"go-to-date-dark"_s) && saved;
        goTo->txtDate->setText(u"the 32nd"_s);
        bool boxSaved = false;
        QTimer::singleShot(0, w, [&] {
            static_cast<void>(
                QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            QTest::qWait(200);
            boxSaved = saveWindow(box, folder, u"message-box-dark"_s);
            box->close();
        });
        goTo->btnOK->click();
        saved = boxSaved && saved;
        goTo->reject();
    } else {
        saved = false;
    }

    saved = saveOwnWindow(new qm::dbwindow::frmMain, folder, u"database-window-dark"_s) && saved;
    saved = saveOwnWindow(new qm::app::AuthorFrm, folder, u"about-window-dark"_s) && saved;
    saved = saveOwnWindow(new qm::help::frmHelp, folder, u"help-window-dark"_s) && saved;
    // The loading window is pictured without being shown: shown, it would load a calendar window.
    auto* splash = new qm::app::Splash;
    saved = saveWindow(splash, folder, u"loading-window-dark"_s) && saved;
    delete splash;
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The pictures never read or change the user's own settings.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    // QM_SCREENSHOT_DARK=1: as on a desktop with a dark palette.
    const bool dark = qEnvironmentVariableIntValue("QM_SCREENSHOT_DARK") == 1;
    if (dark)
        QApplication::setPalette(qm::test::darkDesktopPalette());
    if (argc < 2) {
        std::fprintf(stderr, "usage: calendar_screenshot <picture.png> [<close-up folder>]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString closeUps = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    const QString path = dir.filePath(u"DIARY.mdb"_s);
    qm::test::createCalendarFile(path);
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    auto day = [&](int n) {
        return QVariant(first.addDays(n - 1).toString(u"yyyy-MM-dd"));
    };
    QList<qm::test::MasterRow> rows{
        {day(3), {}, u"Event"_s},
        {day(8), u"Budget meeting, room 4"_s, u"Meeting"_s},
        {day(12), {}, u"Other"_s},
        {day(17), u"Team review at 10:00\nBring the quarterly figures\nBook the large room"_s,
         u"Event"_s},
        {day(22), {}, u"Meeting"_s},
    };
    for (int n = 24; n <= first.daysInMonth(); ++n)
        rows.append({day(n), {}, u"Vacation"_s});
    // Today is an Event day, to show that its mark stands out on red.
    rows.append({QVariant(today.toString(u"yyyy-MM-dd")), u"Dentist at 9"_s, u"Event"_s});
    rows.append({day(10), u"Call the bank"_s, {}});
    rows.append({day(25), u"Cabin by the lake"_s, u"Vacation"_s});
    qm::test::addMasterRows(path, rows);
    // Appointments on some days, with and without a note or a category.
    QStringList appointments;
    int key = 0;
    const QString titles[] = {u"Meeting"_s, u"Standup"_s, u"Lunch"_s, u"Review"_s};
    for (const auto& [n, count] : {std::pair{8, 2}, {10, 1}, {15, 3}, {17, 1}, {22, 4}, {25, 1}}) {
        for (int i = 0; i < count; ++i)
            appointments << u"%1 %2:00 %2:30 %3 2001-01-01 08:00:%4"_s.arg(day(n).toString())
                                .arg(9 + i, 2, 10, QChar(u'0'))
                                .arg(titles[i % 4])
                                .arg(key++, 2, 10, QChar(u'0'));
    }
    appointments << u"%1 09:00 10:00 Dentist 2001-01-01 08:01:00"_s.arg(
        today.toString(u"yyyy-MM-dd"));
    qm::test::addAppointments(path, appointments);

    qm::Forms::setOnProgramEnd([] {});
    qm::Forms::registerForm(u"frmCalendar"_s, [] { return new qm::calendar::frmCalendar; });
    qm::CurrentDatabase() = path;
    auto* w = qobject_cast<qm::calendar::frmCalendar*>(qm::Forms::Show(u"frmCalendar"_s));
    if (!w)
        return 1;
    if (!QTest::qWaitForWindowExposed(w))
        return 1;
    w->Form_Activate();
    const QDate shown = first.addDays(16);
    QTest::mouseClick(w->SSMonth1, Qt::LeftButton, Qt::NoModifier,
                      w->SSMonth1->dayRect(shown).center());
    QTest::qWait(200);
    bool saved = w->grab().save(output);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(output));
    if (dark && !closeUps.isEmpty()) {
        saved = saveDarkWindows(w, closeUps, shown) && saved;
    } else if (!closeUps.isEmpty()) {
        const QString scale = w->devicePixelRatioF() > 1.5 ? u"@2x"_s : QString();
        auto save = [&](QWidget* from, QRect area, const QString& name) {
            const QString file = QDir(closeUps).filePath(name + scale + u".png"_s);
            const bool ok = from->grab(area.intersected(from->rect())).save(file);
            std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(file));
            saved = saved && ok;
        };
        // Today and the days around it, in the month view.
        const QRect todayCell = w->SSMonth1->dayRect(today);
        save(w->SSMonth1,
             todayCell.adjusted(-todayCell.width(), -todayCell.height(), todayCell.width(),
                                todayCell.height()),
             u"today-on-event"_s);
        // The strip with the Month tab in front.
        save(w,
             QRect(QPoint(0, 0),
                   QPoint(w->btnToday->x() - 4, w->tabs().TabImage->geometry().bottom() + 4)),
             u"tab-strip"_s);
        // The month's grid with its marks.
        const QRect firstCell = w->SSMonth1->dayRect(w->SSMonth1->firstShown());
        save(w->SSMonth1,
             QRect(firstCell.topLeft(),
                   w->SSMonth1->dayRect(w->SSMonth1->lastShown()).bottomRight()),
             u"month-marks"_s);
        // The year view by keyboard (Ctrl+3), on the day chosen in the month view.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
        QTest::qWait(200);
        const QRect cell = w->SSYear1->dayRect(shown);
        save(w->SSYear1,
             cell.adjusted(-3 * cell.width(), -3 * cell.height(), 3 * cell.width(),
                           2 * cell.height()),
             u"year-focus"_s);
        // The month in the year view, with its marks.
        QRect monthCells;
        for (int n = 0; n < first.daysInMonth(); ++n)
            monthCells |= w->SSYear1->dayRect(first.addDays(n));
        save(w->SSYear1, monthCells.adjusted(-8, -36, 8, 8), u"year-marks"_s);
        // A search beside the month, with the counts of three selected days in the status line
        // (only unscaled).
        if (scale.isEmpty()) {
            if (QListWidget* list = searchBesideTheMonth(w, day(8).toDate(),
                                                         {day(17).toDate(), day(22).toDate()})) {
                const QString file = QDir(closeUps).filePath(u"calendar-search.png"_s);
                const bool ok = list->count() > 0 && w->grab().save(file);
                std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(file));
                saved = saved && ok;
                QTest::keyClick(list, Qt::Key_Escape);
            }
        }
        // The whole window maximised, on the Month tab (only unscaled: the picture is large).
        if (scale.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
            w->showMaximized();
            QTest::qWait(500);
            // A virtual screen without a window manager leaves maximising to the program.
            if (!w->isMaximized() || w->size() == w->minimumSize()) {
                w->setGeometry(w->screen()->availableGeometry());
                QTest::qWait(500);
            }
            const QString file = QDir(closeUps).filePath(u"calendar-maximised.png"_s);
            const bool ok = w->grab().save(file);
            std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(file));
            saved = saved && ok;
            save(w->SSMonth1, w->SSMonth1->rect(), u"month-cells"_s);
        }
    }
    qm::Forms::reset();
    return saved ? 0 : 1;
}
