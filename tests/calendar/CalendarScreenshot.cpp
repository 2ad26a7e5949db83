// Takes the picture of the calendar window for the documentation: the real window on a small
// calendar with a note and coloured days, saved as a PNG.
//
// Run under a virtual screen:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/tests/calendar/calendar_screenshot
//   docs/calendar-window.png
#include "calendar/MarkAsGroup.h"
#include "calendar/frmCalendar.h"
#include "calendar/widgets/SSMonth.h"
#include "common/CurrentDatabase.h"
#include "common/Forms.h"
#include "tests/calendar/CalendarFile.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: calendar_screenshot <picture.png>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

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
    qm::test::addMasterRows(path, rows);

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
    const bool saved = w->grab().save(output);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(output));
    qm::Forms::reset();
    return saved ? 0 : 1;
}
