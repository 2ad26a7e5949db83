// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/DiaryIndex.h"
#include "tests/search/DiaryFile.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace qm::test
{

// A diary file in a fresh folder and an index over it.
class SearchFixture : public ::testing::Test
{
protected:
    TempDir dir;
    DiaryFile file{dir.file(QStringLiteral("diary.mdb"))};
    std::unique_ptr<search::DiaryIndex> index;

    search::DiaryIndex& openIndex()
    {
        index = std::make_unique<search::DiaryIndex>(file.path());
        return *index;
    }

    // Builds the index if need be and waits until no build runs.
    static bool ready(search::DiaryIndex& index)
    {
        index.ensureBuilt();
        return QTest::qWaitFor(
            [&] {
                return !index.isBuilding() && index.state() != search::DiaryIndex::State::Building;
            },
            20000);
    }

    // The hits of a search in a form that reads well in a failure: "day note" or
    // "day HH:mm key", newest first.
    static QStringList hits(search::DiaryIndex& index, const QString& typed, int limit = 100)
    {
        QStringList out;
        for (const search::SearchHit& hit : index.search(typed, limit).hits) {
            if (hit.kind == search::SearchHit::Kind::Note)
                out.append(hit.day + QStringLiteral(" note"));
            else
                out.append(QStringList{hit.day, hit.beginTime, hit.key}
                               .filter(QRegularExpression(QStringLiteral(".")))
                               .join(u' '));
        }
        return out;
    }
};

} // namespace qm::test

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
