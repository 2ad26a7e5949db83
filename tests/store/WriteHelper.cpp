// SPDX-License-Identifier: GPL-3.0-or-later
// A small program that writes rows into a database file as fast as it can and reports each one
// once stored, so a test can kill it in the middle of a write.
// Usage: store_write_helper <file> <tag>   (each note begins with "<tag>-<number> ")
#include "store/DataSource.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    try {
        qm::store::DataSource source(QStringLiteral("Data1"));
        source.DatabaseName = QString::fromLocal8Bit(argv[1]);
        source.RecordSource = QStringLiteral("Master");
        source.Refresh();
        qm::store::Recordset& rows = source.recordset();
        // A long note makes each write span several pages of the file.
        const QString tag = QString::fromLocal8Bit(argv[2]);
        const QString filler(20000, u'n');
        for (int i = 0;; ++i) {
            rows.AddNew();
            rows.setField(QStringLiteral("Date"), QStringLiteral("2000-01-01"));
            rows.setField(QStringLiteral("Notes"),
                          QStringLiteral("%1-%2 ").arg(tag).arg(i) + filler);
            rows.Update();
            if (i > 0) {
                // Rewrite the previous row too, so the kill can land in a change as well.
                rows.Edit();
                rows.setField(QStringLiteral("StyleSet"), QStringLiteral("Event"));
                rows.Update();
            }
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    } catch (const qm::store::StoreError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
