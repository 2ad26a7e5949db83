// SPDX-License-Identifier: GPL-3.0-or-later
// A diary open in one copy of the program is brought forward by a second start on it: the
// socket's name, the answer of a real second process of the program, and the copies that do not
// answer.
#include "instance/DiaryChannel.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using qm::instance::DiaryChannel;

namespace
{

QString makeFile(const qm::test::TempDir& dir, const QString& name)
{
    const QString path = dir.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a diary");
    return path;
}

TEST(DiaryChannel, OneFileHasOneShortNameThatDoesNotTellItsPath)
{
    qm::test::TempDir dir;
    const QString diary = makeFile(dir, u"P1996.mdb"_s);
    const QString other = makeFile(dir, u"P1997.mdb"_s);
    ASSERT_TRUE(QFile::link(diary, dir.file(u"link.mdb"_s)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_s));

    const QString name = DiaryChannel::serverName(diary);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(DiaryChannel::serverName(dir.file(u"link.mdb"_s)), name);
    EXPECT_EQ(DiaryChannel::serverName(dir.path() + u"/sub/../P1996.mdb"_s), name);
    EXPECT_NE(DiaryChannel::serverName(other), name);
    EXPECT_FALSE(name.contains(u"P1996"_s));
    EXPECT_TRUE(name.contains(QString::number(::getuid())));
    EXPECT_LT(name.size(), 64);
    EXPECT_TRUE(DiaryChannel::serverName(dir.file(u"missing.mdb"_s)).isEmpty());
}

TEST(DiaryChannel, ASecondStartOfTheProgramBringsTheOpenDiaryForwardAndEnds)
{
    qm::test::TempDir dir;
    const QString diary = makeFile(dir, u"P1996.mdb"_s);
    DiaryChannel channel;
    ASSERT_TRUE(channel.listen(diary));
    int requests = 0;
    QObject::connect(&channel, &DiaryChannel::comeForwardRequested, &channel,
                     [&requests] { ++requests; });

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(environment);
    second.setStandardInputFile(QProcess::nullDevice());
    // Started by another name of the file, from another folder.
    second.setWorkingDirectory(dir.path());
    second.start(QString::fromUtf8(QM_PROGRAM), {u"./P1996.mdb"_s});
    ASSERT_TRUE(second.waitForStarted());
    // This copy answers from its event loop while the second one runs.
    qm::test::waitUntil([&] { return second.state() == QProcess::NotRunning; });
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        FAIL() << "the second copy did not end";
    }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(requests, 1);
}

TEST(DiaryChannel, ACopyThatDoesNotAnswerCountsAsNone)
{
    qm::test::TempDir dir;
    const QString diary = makeFile(dir, u"P1996.mdb"_s);
    // Nobody listens.
    EXPECT_FALSE(DiaryChannel::askToComeForward(diary, 1000));

    // A hung copy: it takes the connection but never answers.
    QLocalServer hung;
    ASSERT_TRUE(hung.listen(DiaryChannel::serverName(diary)));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(DiaryChannel::askToComeForward(diary, 300));
    EXPECT_LT(clock.elapsed(), 3000);
    // A copy that opens the diary after all (the user said so) takes the name over.
    DiaryChannel channel;
    EXPECT_TRUE(channel.listen(diary));
}

TEST(DiaryChannel, ASocketLeftByACopyThatDiedIsTakenOver)
{
    qm::test::TempDir dir;
    const QString diary = makeFile(dir, u"P1996.mdb"_s);
    // What a copy that was killed leaves: the socket's file, with nobody behind it.
    const QByteArray file =
        QFile::encodeName(QDir::tempPath() + u'/' + DiaryChannel::serverName(diary));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(file.size()), sizeof(address.sun_path));
    std::copy(file.begin(), file.end(), address.sun_path);
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(left, 0);
    ::unlink(file.constData());
    ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(left);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(file)));

    DiaryChannel channel;
    EXPECT_TRUE(channel.listen(diary));
    EXPECT_TRUE(channel.isListening());
    channel.stop();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(file)));
}

} // namespace
