// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the documentation's printed samples: a year, a month and a day of a small, ordinary diary
// (weekly team meetings, birthdays, a few trips, notes of one to several lines, appointments),
// printed to PDF as the program prints them. Not a test; run by hand, then turn the first pages
// into pictures:
//   QT_QPA_PLATFORM=offscreen build/tests/printing/print_samples docs
//   pdftoppm -png -r 60 -singlefile docs/print-year.pdf docs/print-year
//   pdftoppm -png -r 60 -singlefile docs/print-month.pdf docs/print-month
#include "printing/PdfExport.h"
#include "tests/printing/PrintDiary.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

constexpr int kYear = 2026;

QString day(int month, int dayOfMonth)
{
    return QDate(kYear, month, dayOfMonth).toString(u"yyyy-MM-dd");
}

void fillDiary(qm::test::PrintDiary& diary)
{
    // Every Monday the team meets, except in the holidays.
    for (QDate d(kYear, 1, 5); d.year() == kYear; d = d.addDays(7)) {
        const bool holiday = (d.month() == 8) || (d.month() == 12 && d.day() > 20) ||
                             (d.month() == 4 && d.day() < 12);
        if (holiday)
            continue;
        const QString text = d.day() <= 7 ? u"Team meeting\nMonthly figures; send the slides "
                                            u"the Friday before"_s
                                          : u"Team meeting"_s;
        diary.addDay(d.toString(u"yyyy-MM-dd"), text, u"Meeting"_s);
        diary.addAppointment(d.toString(u"yyyy-MM-dd"), u"09:30"_s, u"10:30"_s,
                             u"Team meeting, room 4"_s);
    }
    struct Entry {
        int month;
        int day;
        const char16_t* note;
        const char16_t* category;
    };
    const Entry entries[] = {
        {1, 14, u"Ann's birthday\nDinner at the harbour caf\u00e9, table for six at 19:30",
         u"Event"},
        {2, 7, u"Car service\nLeave the car at the garage before 8", u"Other"},
        {2, 20, u"Concert: the city orchestra plays Sibelius", u"Event"},
        {3, 3, u"Dentist at 8:15\nCheck-up and cleaning", u"Other"},
        {3, 11,
         u"Quarterly review with the board\nPrint the figures; book the large room\n"
         u"Ask Marco for the sales chart\n\nAgenda: the first quarter's figures, the "
         u"budget for the autumn fair, the new office in Leeds (rent, move in June or "
         u"July?), and who takes over the customer newsletter while Priya is away.",
         u"Meeting"},
        {3, 14, u"Tom's birthday\nPresent: the bird book he wanted", u"Event"},
        {3, 18, u"Plumber between 10 and 12", u"Other"},
        {3, 24, u"Workshop on the new planning tool", u"Meeting"},
        {3, 27, u"Leave for the coast after lunch", u"Vacation"},
        {3, 28, u"", u"Vacation"},
        {3, 29, u"", u"Vacation"},
        {3, 30, u"Back in the evening", u"Vacation"},
        {5, 1, u"Garden party at Lena's", u"Event"},
        {6, 12, u"Renew the passports\nPhotos first", u"Other"},
        {9, 19, u"Wedding of Sara and Jon", u"Event"},
        {10, 15, u"Annual planning day", u"Meeting"},
        {11, 5, u"Parents' evening at school, 18:00", u"Other"},
        {12, 24, u"Christmas Eve at my sister's", u"Event"},
    };
    for (const Entry& e : entries)
        diary.addDay(day(e.month, e.day),
                     e.note[0] ? QVariant(QString::fromUtf16(e.note)) : QVariant(),
                     QString::fromUtf16(e.category));
    // A week at Easter, two weeks in August and the days between the years away.
    for (int d = 3; d <= 10; ++d)
        diary.addDay(day(4, d), QVariant(), u"Vacation"_s);
    for (int d = 3; d <= 16; ++d)
        diary.addDay(day(8, d), d == 3 ? QVariant(u"Ferry at 7:40"_s) : QVariant(), u"Vacation"_s);
    for (int d = 27; d <= 31; ++d)
        diary.addDay(day(12, d), QVariant(), u"Vacation"_s);
    // Notes without a category.
    diary.addDay(day(3, 6), u"Pick up the dry cleaning"_s);
    diary.addDay(day(3, 20), u"Call the bank about the card\nThe old one runs out in April"_s);

    diary.addAppointment(day(3, 3), u"08:15"_s, u"09:00"_s, u"Dentist"_s);
    diary.addAppointment(day(3, 11), u"10:00"_s, u"12:00"_s, u"Quarterly review"_s);
    diary.addAppointment(day(3, 11), u"12:30"_s, u"13:30"_s, u"Lunch with the board"_s);
    diary.addAppointment(day(3, 11), u"16:00"_s, u"16:30"_s, u"Call Marco"_s);
    diary.addAppointment(day(3, 14), u"19:00"_s, u"22:00"_s, u"Tom's party"_s);
    diary.addAppointment(day(3, 18), u"10:00"_s, u"12:00"_s, u"Plumber"_s);
    diary.addAppointment(day(3, 24), u"09:00"_s, u"17:00"_s, u"Workshop"_s);
    diary.addAppointment(day(3, 24), u"18:00"_s, u"19:00"_s, u"Gym"_s);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_samples <folder>\n");
        return 2;
    }
    // A4 paper and the English names of the days and months.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir dir;
    qm::test::PrintDiary diary(dir.filePath(u"DIARY.mdb"_s));
    fillDiary(diary);

    int failures = 0;
    const std::pair<const char16_t*, qm::printing::PageRequest> samples[] = {
        {u"print-year.pdf", qm::printing::PageRequest::year(kYear)},
        {u"print-month.pdf", qm::printing::PageRequest::month(QDate(kYear, 3, 1))},
        {u"print-day.pdf", qm::printing::PageRequest::day(QDate(kYear, 3, 11))},
    };
    for (const auto& [name, request] : samples) {
        const auto result =
            qm::printing::exportPdf(diary.path(), out.filePath(QString::fromUtf16(name)), request);
        std::printf("%s\n", qPrintable(result.message));
        failures += result.ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
