// SPDX-License-Identifier: GPL-3.0-or-later
// The list of recently opened databases, kept in the settings of this test program's run.
#include "common/RecentDatabases.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::RecentDatabases;

namespace
{

QString name(int i)
{
    return u"/diaries/D"_s + QString::number(i) + u".mdb"_s;
}

TEST(RecentDatabases, TheLatestComesFirstEachFileOnceNineAtMost)
{
    EXPECT_TRUE(RecentDatabases::list().isEmpty());
    for (int i = 1; i <= 11; ++i)
        RecentDatabases::add(name(i));
    QStringList expected;
    for (int i = 11; i >= 3; --i)
        expected << name(i);
    EXPECT_EQ(RecentDatabases::list(), expected);

    // Opened again, an entry moves to the top instead of being listed twice; spelled another way
    // it is still the same file.
    RecentDatabases::add(u"/diaries/./other/../D5.mdb"_s);
    expected.removeAll(name(5));
    expected.prepend(name(5));
    EXPECT_EQ(RecentDatabases::list(), expected);

    RecentDatabases::remove(name(9));
    expected.removeAll(name(9));
    EXPECT_EQ(RecentDatabases::list(), expected);
    RecentDatabases::clear();
    EXPECT_TRUE(RecentDatabases::list().isEmpty());
}

TEST(RecentDatabases, ARelativePathOrALinkIsKeptAsOneAbsoluteEntry)
{
    qm::test::TempDir dir;
    const QString diary = dir.file(u"DIARY.mdb"_s);
    QFile file(diary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(diary, dir.file(u"link.mdb"_s)));

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    RecentDatabases::add(u"DIARY.mdb"_s);
    QDir::setCurrent(before);
    EXPECT_EQ(RecentDatabases::list(), QStringList{diary});

    RecentDatabases::add(dir.file(u"link.mdb"_s));
    EXPECT_EQ(RecentDatabases::list(), QStringList{dir.file(u"link.mdb"_s)});
}

TEST(RecentDatabases, WhatTheSettingsHoldIsReadWithCare)
{
    // As another version of the program or a hand edit may leave it.
    QStringList stored{u""_s, u"relative.mdb"_s, name(1), name(1), u"/diaries//D2.mdb"_s};
    for (int i = 3; i <= 12; ++i)
        stored << name(i);
    QSettings().setValue(u"RecentDatabases"_s, stored);
    QStringList expected;
    for (int i = 1; i <= 9; ++i)
        expected << name(i);
    EXPECT_EQ(RecentDatabases::list(), expected);
}

TEST(RecentDatabases, TheDialogStartsInTheFolderOfTheLatestWhileItIsThere)
{
    qm::test::TempDir dir;
    EXPECT_TRUE(RecentDatabases::lastFolder().isEmpty());
    RecentDatabases::add(dir.file(u"gone.mdb"_s));
    // The file need not exist, its folder must.
    EXPECT_EQ(RecentDatabases::lastFolder(), dir.path());
    RecentDatabases::add(dir.file(u"no such folder/DIARY.mdb"_s));
    EXPECT_TRUE(RecentDatabases::lastFolder().isEmpty());
}

} // namespace
