// SPDX-License-Identifier: GPL-3.0-or-later
// The writer of exports and copies on real files: what it keeps of the file it replaces.
#include "common/SafeFileWriter.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace
{

// bytesOf returns an empty array when the file cannot be read, so a missing file compares unequal
// to any content that was written.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// If the file cannot be opened, ASSERT_TRUE ends only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SafeFileWriter, ReplacesTheFileALinkPointsToAndKeepsTheLink)
{
    qm::test::TempDir dir;
    const QString real = dir.file(u"real.ics"_s);
    const QString link = dir.file(u"link.ics"_s);
    writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));

    // The writer is given the path of the link, not of the file it points to.
    qm::SafeFileWriter writer(link);
    ASSERT_TRUE(writer.open()) << writer.reason().toStdString();
    writer.write("new");
    ASSERT_TRUE(writer.commit()) << writer.reason().toStdString();
    // The link must still be a link, and the new bytes must have reached the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(real), "new");
    // QDir::System is included so that a broken link would still be listed. Finding exactly these
    // two names means no temporary file was left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{u"link.ics"_s, u"real.ics"_s}));
}

TEST(SafeFileWriter, LeavesAFileTheUserMayNotChangeAsItWas)
{
    // The test runs as an ordinary user because a superuser can write to a file with mode 0444,
    // and then open would not fail.
    qm::test::OrdinaryUser user;
    ASSERT_TRUE(user.active()) << "cannot run as an ordinary user";
    qm::test::TempDir dir;
    const QString target = dir.file(u"kept.ics"_s);
    writeFile(target, "kept");
    // Mode 0444 makes the file read-only for its owner, its group and everyone else.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);

    qm::SafeFileWriter writer(target);
    // open must fail before anything is written and report its reason as text. The old bytes and
    // the folder's single file must stay as they were.
    EXPECT_FALSE(writer.open());
    EXPECT_EQ(writer.reason(), u"permission denied"_s);
    EXPECT_EQ(bytesOf(target), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"kept.ics"_s});
}

} // namespace
