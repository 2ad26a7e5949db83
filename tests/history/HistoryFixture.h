// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/History.h"
#include "store/StoreError.h"
#include "tests/store/RawDatabase.h"
#include "tests/support/TempDir.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qm::store
{
class DataSource;
} // namespace qm::store

namespace qm::test
{

// A program's database file in a test folder, the window's two data sources on it and the
// window's History. The writes go through the store as the calendar window and the day view make
// them, and are recorded with what the file held just before, as the window records them.
// Another program is plain SQLite on the same file (other()).
class HistoryFixture : public ::testing::Test
{
public:
    HistoryFixture();
    ~HistoryFixture() override;

    // A day's note stored by Enter.
    void storeNote(QDate day, const QString& text);
    // One "Mark As" click on the days, category k (0 is None).
    void markAs(int k, const QList<QDate>& days);
    // An appointment of the day view, stored under its key ("yyyy-MM-dd HH:mm:ss").
    void addAppointment(const QString& key, QDate day, const QString& begin, const QString& end,
                        const QString& desc);
    void changeAppointment(const QString& key, const QString& begin, const QString& end,
                           const QString& desc);
    // Deletes the first row of the key, or the row of that number when given.
    void deleteAppointment(const QString& key, std::optional<qint64> row = std::nullopt);

    // The rows as another connection reads them: "Date|Notes|StyleSet" in row order, and
    // "rowid|Date|BeginTime|EndTime|Desc|Picture|TagVariant".
    QStringList masterRows();
    QStringList appointRows();
    RawDatabase& other() { return *m_other; }

    // The number and text of the StoreError that f throws; 0 and nothing when none.
    template <typename F> std::pair<int, QString> failureOf(F&& f)
    {
        try {
            f();
        } catch (const store::StoreError& error) {
            return {error.number(), error.text()};
        }
        return {0, QString()};
    }

    TempDir dir;
    QString path;
    std::unique_ptr<store::DataSource> master;
    std::unique_ptr<store::DataSource> appoint;
    std::unique_ptr<history::History> history;

private:
    std::unique_ptr<RawDatabase> m_other;
};

} // namespace qm::test
