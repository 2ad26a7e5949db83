// SPDX-License-Identifier: GPL-3.0-or-later
// The pages written into PDF files and read back with pdftotext: what a user finds on paper.
#include "common/DateText.h"
#include "printing/DiaryReader.h"
#include "printing/PdfExport.h"
#include "printing/PrintDocument.h"
#include "store/Connection.h"
#include "tests/printing/PrintDiary.h"
#include "tests/support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qm::printing;
using qm::test::pdfInfo;
using qm::test::pdfText;
using qm::test::PrintDiary;

namespace
{

// Matches the word only as a whole token, bounded by whitespace or the ends of the text, so "1" is
// not found inside "12" or "1996". escape() keeps any character of the word literal.
bool hasWord(const QString& text, const QString& word)
{
    return text.contains(
        QRegularExpression(u"(^|\\s)"_s + QRegularExpression::escape(word) + u"($|\\s)"_s));
}

// SHA-256 of the file's bytes, or an empty array if the file cannot be opened. It lets a test
// check that a database is unchanged byte for byte.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each test gets a fresh temporary folder with a diary inside. dir is declared before diary, so it
// is built first and dir.file() can be called in diary's initializer.
class PdfPages : public testing::Test
{
protected:
    // Fills March 1996 and its neighbours with days of known categories and notes, plus
    // appointments, so the tests can check the exact counts and texts each page shows.
    void SetUp() override
    {
        // March 1996 begins on a Friday and ends on a Sunday: six weeks.
        diary.addDay(u"1996-03-05"_s,
                     u"Dentist at 9\nBring the X-rays\nthird line\nfourth line\nfifth line\n"
                     u"sixth line\nseventh line\neighth line\nninth line\ntenth line far down"_s,
                     u"Event"_s);
        diary.addDay(u"1996-03-12"_s, u"Budget review"_s, u"Meeting"_s);
        // A second row of a day changes nothing: the first row is the day's.
        diary.addDay(u"1996-03-12"_s, u"Second row of the day"_s, u"Other"_s);
        // A day with a category but a null note counts under its category in the key, not among
        // the days with notes.
        diary.addDay(u"1996-03-20"_s, QVariant(), u"Vacation"_s);
        // A note of blanks only: like the 20th, it counts under Vacation but not as a note.
        diary.addDay(u"1996-03-21"_s, u"  \n "_s, u"Vacation"_s);
        diary.addDay(u"1996-03-28"_s, u"Call the plumber"_s, u"Other"_s);
        // No category given, so the 30th adds to the days with notes but to no category count.
        diary.addDay(u"1996-03-30"_s, u"Spring cleaning"_s);
        // Neighbours of the month and of the year.
        diary.addDay(u"1996-02-29"_s, u"Leap day party"_s, u"Event"_s);
        // The 29th of February and the 1st of April lie outside March. The last day of 1995 and
        // the first of 1997 lie outside the year 1996.
        diary.addDay(u"1996-04-01"_s, u"April fool"_s, u"Meeting"_s);
        diary.addDay(u"1995-12-31"_s, u"New Year's Eve"_s, u"Event"_s);
        diary.addDay(u"1997-01-01"_s, u"New Year"_s, u"Event"_s);

        // The 5th's appointments are added out of time order, with one untimed and one with a
        // start only, so the day page must sort them itself.
        diary.addAppointment(u"1996-03-05"_s, u"14:00"_s, u"15:00"_s, u"Team meeting"_s);
        diary.addAppointment(u"1996-03-05"_s, QVariant(), QVariant(), u"Call mum"_s);
        diary.addAppointment(u"1996-03-05"_s, u"09:00"_s, u"09:30"_s, u"Dentist"_s);
        diary.addAppointment(u"1996-03-05"_s, u"11:30"_s, QVariant(), u"Lunch with Ann"_s);
        diary.addAppointment(u"1996-03-12"_s, u"10:00"_s, u"11:00"_s, u"Budget"_s);
        // Lies in April, so it must not add to March's appointment counts.
        diary.addAppointment(u"1996-04-02"_s, u"10:00"_s, u"11:00"_s, u"Next month"_s);
    }

    // Exports the diary to a PDF in the temporary folder. A failed export is recorded with its
    // message, but the path is still returned so the test can go on.
    QString exported(const PageRequest& request, const QString& name = u"out.pdf"_s)
    {
        const QString pdf = dir.file(name);
        const PdfExportResult result = exportPdf(diary.path(), pdf, request);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return pdf;
    }

    qm::test::TempDir dir;
    PrintDiary diary{dir.file(u"DIARY.mdb"_s)};
};

TEST_F(PdfPages, MonthShowsDaysNotesCountsAndItsKey)
{
    const QString pdf = exported(PageRequest::month(QDate(1996, 3, 1)));
    const QString text = pdfText(pdf);
    EXPECT_EQ(pdfInfo(pdf, u"Pages"_s), u"1"_s);
    EXPECT_EQ(pdfInfo(pdf, u"Title"_s), u"Quillmere \u2013 March 1996"_s);
    // A page size read as in "842 x 595 pts": part 0 is the width and part 2 the height, so a
    // wider than tall page is landscape.
    const QStringList size = pdfInfo(pdf, u"Page size"_s).split(u' ');
    ASSERT_GE(size.size(), 3);
    EXPECT_GT(size[0].toDouble(), size[2].toDouble()) << "a month lies across the paper";

    EXPECT_TRUE(text.contains(u"March 1996"_s));
    for (const QString& weekday : {u"Sunday"_s, u"Wednesday"_s, u"Saturday"_s})
        EXPECT_TRUE(text.contains(weekday)) << weekday.toStdString();
    // March has 31 days, and each number must appear as a word of its own.
    for (int day = 1; day <= 31; ++day)
        EXPECT_TRUE(hasWord(text, QString::number(day))) << day;
    // The first lines of a note, not all of a long one; the day's first row only.
    for (const QString& shown : {u"Dentist at 9"_s, u"Bring the X-rays"_s, u"Budget review"_s,
                                 u"Call the plumber"_s, u"Spring cleaning"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
    for (const QString& hidden : {u"tenth line far down"_s, u"Second row of the day"_s,
                                  u"Leap day party"_s, u"April fool"_s})
        EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString();
    // The 5th has four appointments and the 12th one. Exactly two occurrences of "appointment"
    // means April's appointment and the day cells without any show no count.
    EXPECT_TRUE(text.contains(u"4 appointments"_s));
    EXPECT_TRUE(text.contains(u"1 appointment"_s));
    // Exactly these two mentions of "appointment" may appear on the page.
    EXPECT_EQ(text.count(u"appointment"_s), 2);
    // The key counts the month's days only; a note of blanks is no note.
    for (const QString& count :
         {u"Event 1"_s, u"Meeting 1"_s, u"Vacation 2"_s, u"Other 1"_s, u"4 days with notes"_s})
        EXPECT_TRUE(text.contains(count)) << count.toStdString() << "\n" << text.toStdString();
    // Each category's letter must stand alone at least twice: once in a day cell and once in the
    // key.
    for (const QString& letter : {u"E"_s, u"M"_s, u"V"_s, u"O"_s})
        EXPECT_GE(text.count(QRegularExpression(u"(^|\\s)"_s + letter + u"($|\\s)"_s)), 2)
            << "the letter " << letter.toStdString() << " in a day and in the key";
}

// With the two added days, the year counts are: Event 3 (29 Feb, 5 Mar, 31 Dec), Meeting 2 (12
// Mar, 1 Apr), Vacation 3 (20 and 21 Mar, 15 Jul) and Other 1. The days with notes are 29 Feb, 5,
// 12, 28 and 30 Mar, 1 Apr and 15 Jul: 7. The days of 1995 and 1997 are left out.
TEST_F(PdfPages, YearShowsTwelveMonthsAndCountsOfTheYear)
{
    diary.addDay(u"1996-07-15"_s, u"Summer"_s, u"Vacation"_s);
    // A null note: it counts as an Event but not as a day with a note.
    diary.addDay(u"1996-12-31"_s, QVariant(), u"Event"_s);
    const QString pdf = exported(PageRequest::year(1996));
    const QString text = pdfText(pdf);
    EXPECT_EQ(pdfInfo(pdf, u"Pages"_s), u"1"_s);
    EXPECT_TRUE(hasWord(text, u"1996"_s));
    for (const QString& month : {u"January"_s, u"February"_s, u"June"_s, u"December"_s})
        EXPECT_TRUE(text.contains(month)) << month.toStdString();
    EXPECT_TRUE(hasWord(text, u"29"_s)) << "February of a leap year";
    for (const QString& count :
         {u"Event 3"_s, u"Meeting 2"_s, u"Vacation 3"_s, u"Other 1"_s, u"7 days with notes"_s})
        EXPECT_TRUE(text.contains(count)) << count.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u"Dentist"_s)) << "the year shows no notes' text";
}

// A single day page shows all ten lines of the note, unlike the month cell.
TEST_F(PdfPages, DayShowsItsWholeNoteAndItsAppointmentsInTimeOrder)
{
    const QString pdf = exported(PageRequest::day(QDate(1996, 3, 5)));
    const QString text = pdfText(pdf);
    EXPECT_EQ(pdfInfo(pdf, u"Pages"_s), u"1"_s);
    EXPECT_TRUE(text.contains(u"Tuesday, March 5, 1996"_s));
    EXPECT_TRUE(text.contains(u"Category: Event"_s));
    EXPECT_TRUE(text.contains(u"tenth line far down"_s));
    // Each appointment on a line of its own, its times before its text, in the day's order.
    const QRegularExpression lines(u"Appointments\\s*\\n\\s*09:00\u201309:30\\s+Dentist\\s*\\n"
                                   u"\\s*11:30\\s+Lunch with Ann\\s*\\n"
                                   u"\\s*14:00\u201315:00\\s+Team meeting\\s*\\n"
                                   u"\\s*Call mum\\s*\\n"_s);
    EXPECT_TRUE(text.contains(lines)) << text.toStdString();
}

// A date with no rows at all still gets a page, with a placeholder for each missing part.
TEST_F(PdfPages, DayWithoutRowsSaysSo)
{
    const QString text = pdfText(exported(PageRequest::day(QDate(1996, 3, 6))));
    EXPECT_TRUE(text.contains(u"Wednesday, March 6, 1996"_s));
    for (const QString& said : {u"No category"_s, u"No note."_s, u"No appointments."_s})
        EXPECT_TRUE(text.contains(said)) << said.toStdString();
}

// 120 long lines cannot fit on one page. The first page must begin the note and carry "Page 1 of
// N". The last page must carry the heading marked continued and the appointment after the note.
// Counting each line once shows no line is lost or repeated at a page break.
TEST_F(PdfPages, LongNoteFlowsOntoFurtherPages)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << u"Line %1 of the minutes, long enough to be a real sentence of the note."_s.arg(i);
    diary.addDay(u"1996-05-01"_s, lines.join(u'\n'), u"Meeting"_s);
    diary.addAppointment(u"1996-05-01"_s, u"08:00"_s, u"09:00"_s, u"Breakfast meeting"_s);
    const QString pdf = exported(PageRequest::day(QDate(1996, 5, 1)));

    const int pages = pdfInfo(pdf, u"Pages"_s).toInt();
    ASSERT_GE(pages, 2);
    const QString first = pdfText(pdf, 1, 1);
    const QString last = pdfText(pdf, pages, pages);
    EXPECT_TRUE(first.contains(u"Line 1 of the minutes"_s));
    EXPECT_TRUE(first.contains(u"Page 1 of %1"_s.arg(pages)));
    EXPECT_TRUE(last.contains(u"Line 120 of the minutes"_s));
    EXPECT_TRUE(last.contains(u"Wednesday, May 1, 1996 (continued)"_s));
    EXPECT_TRUE(last.contains(u"Breakfast meeting"_s));
    const QString all = pdfText(pdf);
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(all.count(u"Line %1 of the minutes"_s.arg(i)), 1) << i;
}

TEST_F(PdfPages, HugeNotePrintsFiftyPagesAtMostAndSaysHowMuchIsLeft)
{
    // Some megabytes either way: short lines fill fifty pages first; one long paragraph is
    // read only as far as fifty pages could hold.
    const QString line = u"Line %1 of the note"_s;
    QString lines;
    for (int i = 1; i <= 100000; ++i)
        lines += line.arg(i, 6, 10, QChar(u'0')) + u"\r\n"_s;
    QString paragraph;
    for (int i = 0; i < 400000; ++i)
        paragraph += u"word "_s;
    // byLines chooses how the number of printed characters is worked out below.
    const struct {
        const char* name;
        QString note;
        bool byLines;
    } cases[] = {{"lines", lines, true}, {"paragraph", paragraph, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two cases use separate days, 1 and 2 May, so their notes and appointments do not
        // mix.
        const QDate day(1996, 5, c.byLines ? 1 : 2);
        diary.addDay(qm::datetext::dayText(day), c.note, u"Meeting"_s);
        diary.addAppointment(qm::datetext::dayText(day), u"08:00"_s, u"09:00"_s,
                             u"Breakfast meeting"_s);
        const QString pdf = exported(PageRequest::day(day));
        const int pages = pdfInfo(pdf, u"Pages"_s).toInt();
        // The line case must fill at least 50 pages, the paragraph at least 20; neither may go
        // past 51.
        EXPECT_GE(pages, c.byLines ? 50 : 20);
        EXPECT_LE(pages, 51);
        const QString all = pdfText(pdf);
        EXPECT_TRUE(all.contains(u"Breakfast meeting"_s));
        const QRegularExpressionMatch left =
            QRegularExpression(
                u"The note continues: ([\\d,]+) more characters are not printed\\."_s)
                .match(all);
        ASSERT_TRUE(left.hasMatch()) << all.right(2000).toStdString();
        // The paragraph is cut after kDayNoteCharacters characters, so that is what counts as
        // printed.
        qsizetype printed = qm::printing::kDayNoteCharacters;
        if (c.byLines) {
            // From the first line on, each once; what follows the last one is counted, its
            // line break included.
            const qsizetype shown = all.count(u" of the note"_s);
            EXPECT_TRUE(all.contains(line.arg(1, 6, 10, QChar(u'0'))));
            EXPECT_TRUE(all.contains(line.arg(shown, 6, 10, QChar(u'0'))));
            // For example, 5,000 lines shown give 5,000 × 25 = 125,000 printed characters, and
            // 2,500,000 − 125,000 = 2,375,000 left.
            printed = shown * (line.arg(1, 6, 10, QChar(u'0')).size() + 2);
        }
        // The reported count may have thousands separators, which are dropped before it is
        // compared.
        EXPECT_EQ(left.captured(1).remove(u',').toLongLong(), c.note.size() - printed);
    }
}

// The same pages go to a QPrinter. preparePrinter must set the orientation and the document name,
// and print must respect a page range.
TEST_F(PdfPages, PrinterGetsTheSamePagesAndKeepsToItsPageRange)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << u"Minute %1 of a long meeting."_s.arg(i);
    diary.addDay(u"1996-05-01"_s, lines.join(u'\n'), u"Meeting"_s);
    const PrintDocument month =
        PrintDocument::load(diary.path(), PageRequest::month(QDate(1996, 3, 1)));
    const PrintDocument day =
        PrintDocument::load(diary.path(), PageRequest::day(QDate(1996, 5, 1)));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(u"month.pdf"_s));
    month.preparePrinter(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.docName(), u"Quillmere \u2013 March 1996"_s);
    ASSERT_TRUE(month.print(printer));
    EXPECT_TRUE(pdfText(dir.file(u"month.pdf"_s)).contains(u"4 appointments"_s));

    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(dir.file(u"second.pdf"_s));
    day.preparePrinter(second);
    // Only page 2 of the day is asked for. The output must be that single page: continued from the
    // first, so without "Minute 1 of". The " of" keeps "Minute 10" from matching.
    QPageRanges ranges;
    ranges.addPage(2);
    second.setPageRanges(ranges);
    ASSERT_TRUE(day.print(second));
    EXPECT_EQ(pdfInfo(dir.file(u"second.pdf"_s), u"Pages"_s), u"1"_s);
    const QString text = pdfText(dir.file(u"second.pdf"_s));
    EXPECT_TRUE(text.contains(u"(continued)"_s));
    EXPECT_FALSE(text.contains(u"Minute 1 of"_s));
}

// A database that cannot be printed from, or a PDF that cannot be written: a message that says
// which file and why, no PDF, and the database as it was.
struct Failure {
    // Names the test case through the generator lambda.
    const char* name;
    // Runs before the export. It may point database or pdf at another path, or change the diary's
    // file.
    std::function<void(PrintDiary& diary, const qm::test::TempDir& dir, QString& database,
                       QString& pdf)>
        prepare;
    // A fragment that the export's message must contain.
    QString said;
};

class PdfExportFailure : public testing::TestWithParam<Failure>
{
};

// The digest is taken after prepare, so it is of the database actually passed in. A missing
// database gives an empty digest both before and after.
TEST_P(PdfExportFailure, SaysWhyAndWritesNothing)
{
    qm::test::TempDir dir;
    PrintDiary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"1996-03-05"_s, u"A note"_s, u"Event"_s);
    QString database = diary.path();
    QString pdf = dir.file(u"out.pdf"_s);
    GetParam().prepare(diary, dir, database, pdf);
    const QByteArray before = digestOf(database);

    const PdfExportResult result = exportPdf(database, pdf, PageRequest::month(QDate(1996, 3, 1)));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(GetParam().said)) << result.message.toStdString();
    EXPECT_EQ(digestOf(database), before);
    // cleanPath makes "dir/./DIARY.mdb" equal "dir/DIARY.mdb". When the PDF path names the
    // database itself, that file exists anyway, so its existence is not checked.
    if (QDir::cleanPath(pdf) != QDir::cleanPath(database)) {
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PdfExportFailure,
    testing::Values(
        Failure{"missing_database",
                [](PrintDiary&, const qm::test::TempDir& dir, QString& database, QString&) {
                    database = dir.file(u"GONE.mdb"_s);
                },
                u"GONE.mdb was not found"_s},
        Failure{"not_a_database",
                [](PrintDiary&, const qm::test::TempDir& dir, QString& database, QString&) {
                    // 4,096 bytes of 'x' under a database's name, to be reported as not a
                    // database.
                    database = dir.file(u"notes.mdb"_s);
                    QFile file(database);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(QByteArray(4096, 'x'));
                },
                u"is not a database file"_s},
        Failure{"database_without_appointments",
                [](PrintDiary& diary, const qm::test::TempDir&, QString&, QString&) {
                    // Drops the appointments table through the store's own connection. The export
                    // must name the missing table.
                    auto connection = qm::store::Connection::open(diary.path(), {});
                    connection->execute(u"DROP TABLE Appoint"_s);
                },
                u"has no table \"Appoint\""_s},
        Failure{"folder_of_the_pdf_missing",
                [](PrintDiary&, const qm::test::TempDir& dir, QString&, QString& pdf) {
                    pdf = dir.file(u"no such folder/out.pdf"_s);
                },
                u"could not be written"_s},
        Failure{"pdf_over_the_database",
                [](PrintDiary&, const qm::test::TempDir& dir, QString& database, QString& pdf) {
                    // A different spelling of the database's own path. The export must see that it
                    // is the same file and refuse to write over it.
                    pdf = dir.file(u"./DIARY.mdb"_s);
                    database = dir.file(u"DIARY.mdb"_s);
                },
                u"would replace the database itself"_s}),
    [](const auto& row) { return std::string(row.param.name); });

// The database is closed and made read-only for everyone. The export must still read it, report
// one page, and leave its bytes unchanged.
TEST(PdfExport, ReadOnlyDatabaseIsPrintedAndLeftAsItWas)
{
    qm::test::TempDir dir;
    PrintDiary diary(dir.file(u"DIARY.mdb"_s));
    diary.addDay(u"1996-03-05"_s, u"A note"_s, u"Event"_s);
    diary.close();
    QFile::setPermissions(diary.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = digestOf(diary.path());

    const PdfExportResult result =
        exportPdf(diary.path(), dir.file(u"out.pdf"_s), PageRequest::year(1996));
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"1 page"_s)) << result.message.toStdString();
    EXPECT_TRUE(pdfText(dir.file(u"out.pdf"_s)).contains(u"Event 1"_s));
    EXPECT_EQ(digestOf(diary.path()), before);
}

} // namespace
