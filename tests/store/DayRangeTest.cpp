// SPDX-License-Identifier: GPL-3.0-or-later
// The look-ups over a range of days: how many rows each day has, and the size of a field of each
// row told without reading it.
#include "RawDatabase.h"
#include "StoreFiles.h"
#include "tests/support/TempDir.h"

#include "store/Statement.h"

using namespace qm::store;
using namespace Qt::StringLiterals;
using qm::test::RawDatabase;
using qm::test::storeErrorOf;

namespace
{

class DayRange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file(u"RANGE.mdb"_s);
        qm::test::makeProgramFile(path);
        source.DatabaseName = path;
    }

    // "key count, ..." for each day from..to of Appoint.
    std::string counts(const QString& from, const QString& to)
    {
        QStringList out;
        source.countByKey(u"Appoint"_s, u"Date"_s, from, to, [&](const Statement& row) {
            out << row.text(0) + u' ' + QString::number(row.integer(1));
        });
        return out.join(u", "_s).toStdString();
    }

    // "key size, ..." for each Master row of the days from..to, in the order of the rows.
    std::string noteSizes(const QString& from, const QString& to)
    {
        QMap<qint64, QString> byRow;
        source.sizeByKey(
            u"master"_s, u"DATE"_s, u"[Notes]"_s, from, to, [&](const Statement& row, qint64 size) {
                byRow.insert(row.integer(1), row.text(0) + u' ' + QString::number(size));
            });
        return QStringList(byRow.values()).join(u", "_s).toStdString();
    }

    qm::test::TempDir dir;
    QString path;
    DataSource source{u"Data1"_s};
};

TEST_F(DayRange, CountsTheRowsOfEachDayInTheRange)
{
    RawDatabase raw(path);
    for (const char* day : {"1996-02-29", "1996-03-01", "1996-03-01", "1996-03-05", "1996-03-05",
                            "1996-03-05", "1996-03-31", "1996-04-01"})
        raw.exec(
            u"INSERT INTO Appoint (Date, Desc) VALUES ('%1', 'x')"_s.arg(QString::fromLatin1(day)));
    raw.exec(u"INSERT INTO Appoint (Desc) VALUES ('no day')"_s);

    EXPECT_EQ(counts(u"1996-03-01"_s, u"1996-03-31"_s), "1996-03-01 2, 1996-03-05 3, 1996-03-31 1");
    EXPECT_EQ(counts(u"1996-03-05"_s, u"1996-03-05"_s), "1996-03-05 3");
    EXPECT_EQ(counts(u"1997-01-01"_s, u"1997-12-31"_s), "");
}

TEST_F(DayRange, TellsTheSizeOfEachValueWhateverItHolds)
{
    RawDatabase raw(path);
    raw.exec(u"INSERT INTO Master (Date, Notes) VALUES ('1996-03-01', NULL), ('1996-03-02', ''), "
             u"('1996-03-03', 'Zoë'), ('1996-03-04', x'00ff00'), ('1996-03-05', 42), "
             u"('1996-03-06', zeroblob(0)), ('1996-04-01', 'outside')"_s);
    // A number goes into a note as its text ("42"). A long note is told by its size alone.
    raw.exec(
        u"INSERT INTO Master (Date, Notes) VALUES ('1996-03-07', printf('%.*c', 3000000, 'n'))"_s);

    EXPECT_EQ(
        noteSizes(u"1996-03-01"_s, u"1996-03-31"_s),
        "1996-03-01 -1, 1996-03-02 0, 1996-03-03 4, 1996-03-04 3, 1996-03-05 2, 1996-03-06 0, "
        "1996-03-07 3000000");
}

TEST_F(DayRange, NamesOnlyTablesAndFieldsTheFileHas)
{
    auto noVisit = [](const Statement&) {
    };
    auto noSize = [](const Statement&, qint64) {
    };
    EXPECT_EQ(
        storeErrorOf([&] { source.countByKey(u"Diary"_s, u"Date"_s, u"a"_s, u"b"_s, noVisit); }),
        kErrTableMissing);
    EXPECT_EQ(storeErrorOf([&] {
                  source.countByKey(u"Appoint"_s, u"Date; DROP TABLE Appoint"_s, u"a"_s, u"b"_s,
                                    noVisit);
              }),
              kErrFieldMissing);
    EXPECT_EQ(storeErrorOf([&] {
                  source.sizeByKey(u"Master"_s, u"Date"_s, u"Memo"_s, u"a"_s, u"b"_s, noSize);
              }),
              kErrFieldMissing);
    EXPECT_EQ(
        RawDatabase(path).value(u"SELECT count(*) FROM sqlite_master WHERE name = 'Appoint'"_s),
        u"1"_s);
}

} // namespace
