// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/printing/PrintDiary.h"

#include "store/Connection.h"
#include "store/StatementUse.h"
#include "tests/store/StoreFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qm::test
{

// The database file is made before the store connection opens it, so the connection works on the
// tables the Create command would have made.
PrintDiary::PrintDiary(const QString& path) : m_path(path)
{
    makeProgramFile(path);
    m_connection = store::Connection::open(path, {});
    // A test's file need not survive a power cut.
    m_connection->execute(u"PRAGMA synchronous = OFF"_s);
}

PrintDiary::~PrintDiary() = default;

void PrintDiary::addDay(const QString& day, const QVariant& note, const QString& category)
{
    // Each row is inserted inside the connection's write call, with its statement prepared again
    // and bound there; the lambda takes the arguments by reference.
    m_connection->write([&] {
        store::StatementUse insert(m_connection->prepared(
            u"INSERT INTO Master (Date, Notes, StyleSet) VALUES (?1, ?2, ?3)"_s));
        insert->bind(1, day);
        insert->bind(2, note);
        insert->bind(3, category);
        insert->step();
    });
}

void PrintDiary::addAppointment(const QString& day, const QVariant& begin, const QVariant& end,
                                const QString& text)
{
    m_connection->write([&] {
        // TagVariant is built in SQL from the day and begin time; for example, day "2026-03-03"
        // with begin "08:15" gives "2026-03-03 08:15:00", and a Null begin gives "2026-03-03
        // 00:00:00".
        store::StatementUse insert(m_connection->prepared(
            u"INSERT INTO Appoint (Date, BeginTime, EndTime, Desc, TagVariant) "
            u"VALUES (?1, ?2, ?3, ?4, ?1 || ' ' || coalesce(?2, '00:00') || ':00')"_s));
        insert->bind(1, day);
        insert->bind(2, begin);
        insert->bind(3, end);
        insert->bind(4, text);
        insert->step();
    });
}

void PrintDiary::close()
{
    // Drops this object's share of the connection, so addDay and addAppointment must not be called
    // afterwards.
    m_connection.reset();
}

namespace
{

// Runs a tool and returns its standard output as UTF-8. It gives up after 30 seconds. A timeout, a
// failed start or a non-zero exit code adds a non-fatal test failure with the tool's error output
// and returns an empty string.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& pdfPath, int firstPage, int lastPage)
{
    // The -layout option keeps each printed line on a line of its own. The -enc UTF-8 option
    // matches the fromUtf8 decoding in run.
    QStringList arguments{u"-layout"_s, u"-enc"_s, u"UTF-8"_s};
    if (firstPage > 0)
        arguments << u"-f"_s << QString::number(firstPage);
    if (lastPage > 0)
        arguments << u"-l"_s << QString::number(lastPage);
    // The output name "-" sends the text to standard output, which is where run reads it.
    arguments << pdfPath << u"-"_s;
    return run(u"pdftotext"_s, arguments);
}

QString pdfInfo(const QString& pdfPath, const QString& key)
{
    const QString info = run(u"pdfinfo"_s, {pdfPath});
    // The key is escaped and anchored at the start of a line. For "Page size", a line such as
    // "Page size:   595 x 842 pts" yields "595 x 842 pts". A key that is absent yields an empty
    // string.
    const QRegularExpression line(u"^"_s + QRegularExpression::escape(key) + u":\\s*(.*)$"_s,
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

} // namespace qm::test
