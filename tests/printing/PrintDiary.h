// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace qm::store
{
class Connection;
}

namespace qm::test
{

// A calendar database file made as the Create command makes it, filled through the store's own
// connection with bound values: notes with their categories, and appointments.
class PrintDiary
{
public:
    explicit PrintDiary(const QString& path);
    ~PrintDiary();

    const QString& path() const { return m_path; }

    // A Master row; category "" or a Null note stores none.
    void addDay(const QString& day, const QVariant& note, const QString& category = QString());
    void addAppointment(const QString& day, const QVariant& begin, const QVariant& end,
                        const QString& text);
    // Lets go of the file (to change its permissions or delete it).
    void close();

private:
    QString m_path;
    std::shared_ptr<store::Connection> m_connection;
};

// The text of a PDF's pages as pdftotext reads it, each line of the page on a line of its own
// (firstPage and lastPage from 1; 0: all).
QString pdfText(const QString& pdfPath, int firstPage = 0, int lastPage = 0);
// What pdfinfo says of a PDF: "Pages", "Page size", "Title", ...
QString pdfInfo(const QString& pdfPath, const QString& key);

} // namespace qm::test
