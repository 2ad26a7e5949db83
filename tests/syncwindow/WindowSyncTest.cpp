// SPDX-License-Identifier: GPL-3.0-or-later
// Sync in the calendar window: the window on a diary with an account against a real calendar
// server (radicale on 127.0.0.1) and a keychain of the test's own (a private Secret Service),
// driven as a user drives it; the setup dialog that finds, makes and keeps the account; and a
// diary without an account, which never syncs. Each case runs in a process of its own.
#include "calendar/WindowSync.h"
#include "DiaryFixture.h"
#include "calendar/NotesEditor.h"
#include "credentials/PasswordStore.h"
#include "store/Connection.h"
#include "sync/SyncRunner.h"
#include "sync/SyncSession.h"
#include "sync/TrustedCertificates.h"
#include "syncstate/SyncState.h"
#include "syncwindow/frmSync.h"
#include "tests/calendar/CalendarWindowFixture.h"
#include "tests/support/RadicaleServer.h"
#include "tests/support/SecretService.h"
#include "tests/support/Wait.h"
#include "tests/sync/ServerAccount.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qm::test
{
namespace
{

using calendar::frmCalendar;

// When windowSync has no status label, this returns an empty string. The contains and startsWith
// checks are then false instead of dereferencing null.
QString labelText(frmCalendar* w)
{
    QLabel* label = w->windowSync().statusLabel();
    return label ? label->text() : QString();
}

std::optional<syncstate::SyncAccount> accountOf(const QString& path)
{
    // The connection is opened and closed on each call, so the account returned is what the file
    // holds at that moment.
    auto file = store::Connection::open(path, {true, false});
    return syncstate::SyncState(*file).account();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowSyncTest : public CalendarWindowFixture
{
protected:
    // The base SetUp runs first. The test is then skipped, not failed, when the private Secret
    // Service cannot start or radicale is not installed.
    void SetUp() override
    {
        CalendarWindowFixture::SetUp();
        keychain = std::make_unique<SecretService>();
        if (!keychain->failure().isEmpty())
            GTEST_SKIP() << keychain->failure().toStdString();
        if (!RadicaleServer::installed())
            GTEST_SKIP() << RadicaleServer::kNotInstalled;
    }

    void TearDown() override
    {
        // The window fixture is torn down before the server and the keychain are reset, so the
        // windows go away while both still exist.
        CalendarWindowFixture::TearDown();
        server.reset();
        keychain.reset();
    }

    void startServer(bool tls = false)
    {
        // This replaces any earlier server. With tls the server speaks HTTPS, which the
        // certificate tests use.
        server = std::make_unique<RadicaleServer>(RadicaleServer::Options{tls});
        ASSERT_TRUE(server->running()) << server->failure().toStdString();
    }

    // Gives a diary the account of the server's user (by the server's root) and keeps the
    // password in the keychain.
    void join(const QString& diary)
    {
        // The password is kept under the server's root URL and user, the same key that later reads
        // and stops use.
        test::joinServer(diary, *server);
        ASSERT_TRUE(credentials::PasswordStore::write(server->rootUrl().toString(), server->user(),
                                                      server->password()));
    }

    sync::SyncReport syncDirectly(const QString& diary)
    {
        // Runs a sync outside any window, straight from the diary file, with the password passed
        // in memory. It lets a second diary put items into the calendar or fetch them from the
        // same calendar.
        return sync::SyncSession(
                   diary,
                   sync::DavAccount{
                       server->rootUrl(), server->user(), server->password(), {}, false})
            .run();
    }

    // Waits for the runs asked for to end and for their outcome to reach the window.
    static void settle(frmCalendar* w)
    {
        sync::SyncRunner* runner = w->windowSync().runner();
        ASSERT_NE(runner, nullptr);
        // The wait is bounded, so the ASSERT after it catches a runner that never went idle.
        waitUntil([&] { return !runner->isBusy(); });
        ASSERT_FALSE(runner->isBusy());
        // Delivering the posted events after the run ends lets its outcome update the label before
        // settle returns.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Opens the window on the fixture's file and waits for the sync made after its first paint.
    frmCalendar* openAndSync()
    {
        frmCalendar* w = open();
        if (!w)
            return nullptr;
        // The first sync starts by itself after the first paint. If the label never says Synced
        // at, the EXPECT below prints what it says instead.
        waitUntil([&] { return labelText(w).contains(u"Synced at"_s); });
        EXPECT_TRUE(labelText(w).contains(u"Synced at"_s)) << labelText(w).toStdString();
        return w;
    }

    syncwindow::frmSync* openSetup(frmCalendar* w)
    {
        // The action opens the dialog as a child of the window, where findChild looks for it; the
        // result is nullptr if no dialog was made.
        w->windowSync().actSyncSetup->trigger();
        return w->findChild<syncwindow::frmSync*>();
    }

    void fillIn(syncwindow::frmSync* dialog, const QUrl& url)
    {
        // The server field is cleared before typing, because it may already hold an address. The
        // user and password fields are typed into as they are.
        dialog->txtServer->clear();
        QTest::keyClicks(dialog->txtServer, url.toString());
        QTest::keyClicks(dialog->txtUser, server->user());
        QTest::keyClicks(dialog->txtPassword, server->password());
        // Clicking Find calendars runs the lookup. Callers read the calendar list and the status
        // right after this click.
        QTest::mouseClick(dialog->btnFindCalendars, Qt::LeftButton);
    }

    // The keychain is made in SetUp. The server is made only when a test calls startServer, so it
    // stays null until then.
    std::unique_ptr<SecretService> keychain;
    std::unique_ptr<RadicaleServer> server;
};

TEST_F(WindowSyncTest, F5SyncsAndWhatASecondDiaryPutThereIsShown)
{
    startServer();
    join(path);
    frmCalendar* w = openAndSync();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();

    // Another diary puts a note with a category into the same calendar.
    Diary other(dir.file(u"Other.mdb"_s));
    other.addDay(u"2026-12-20"_s, u"Flight to Oslo"_s, u"Vacation"_s);
    join(other.path());
    // Exactly one item is sent: the other diary's single note.
    ASSERT_EQ(syncDirectly(other.path()).sent, 1);

    clickMonthDay(w, QDate(2026, 12, 20));
    // Before F5 the window has nothing for that day.
    EXPECT_EQ(w->Text1->toPlainText(), QString());
    QTest::keyClick(w, Qt::Key_F5);
    waitUntil([&] { return labelText(w).contains(u"1 received"_s); });
    EXPECT_TRUE(labelText(w).startsWith(u"Synced at "_s) &&
                labelText(w).endsWith(u": 0 items sent, 1 received."_s))
        << labelText(w).toStdString();
    // The views, the counts and the notes box show it as after another program's change.
    EXPECT_EQ(monthColour(w, u"2026-12-20"_s), QColor(0, 255, 0));
    EXPECT_EQ(yearColour(w, u"2026-12-20"_s), QColor(0, 255, 0));
    EXPECT_EQ(w->Text1->toPlainText(), u"Flight to Oslo"_s);
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();
    close(w);
}

TEST_F(WindowSyncTest, TextBeingTypedIsNotOverwrittenByWhatArrives)
{
    startServer();
    join(path);
    frmCalendar* w = openAndSync();
    ASSERT_NE(w, nullptr);
    Diary other(dir.file(u"Other.mdb"_s));
    other.addDay(u"2026-12-20"_s, u"Flight to Oslo"_s, u"Vacation"_s);
    join(other.path());
    syncDirectly(other.path());

    clickMonthDay(w, QDate(2026, 12, 20));
    // The note is typed but not stored, since no Enter is pressed.
    typeNote(w, u"Pack"_s);
    // A timed run, which does not store what is being typed.
    w->windowSync().runner()->request();
    settle(w);
    EXPECT_TRUE(labelText(w).contains(u"1 received"_s)) << labelText(w).toStdString();
    // The arrived note is in the diary, as the month colour shows, yet the notes box keeps the
    // text being typed.
    EXPECT_EQ(w->Text1->toPlainText(), u"Pack"_s);
    EXPECT_EQ(monthColour(w, u"2026-12-20"_s), QColor(0, 255, 0));
    close(w);
}

TEST_F(WindowSyncTest, AStoredChangeIsSentAfterTheDelay)
{
    startServer();
    join(path);
    frmCalendar* w = openAndSync();
    ASSERT_NE(w, nullptr);
    // A 50 ms change delay, so the stored note is sent soon after Enter.
    w->windowSync().setChangeDelay(50);

    clickMonthDay(w, QDate(2026, 12, 18));
    typeNote(w, u"Choir at eight"_s);
    // Enter stores the note, which starts the change delay.
    pressEnter(w);
    waitUntil([&] { return labelText(w).contains(u"1 item sent"_s); });
    EXPECT_TRUE(labelText(w).endsWith(u": 1 item sent, 0 received."_s))
        << labelText(w).toStdString();

    Diary other(dir.file(u"Other.mdb"_s));
    join(other.path());
    syncDirectly(other.path());
    bool found = false;
    // The note counts as sent only if the other diary, after its own sync, has it on that day.
    for (const DayRow& day : other.days())
        found = found || (day.day.contains(u"2026-12-18"_s) && day.notes == u"Choir at eight"_s);
    EXPECT_TRUE(found);
    close(w);
}

TEST_F(WindowSyncTest, ExitQuillmereSendsWhatWasJustTyped)
{
    startServer();
    join(path);
    frmCalendar* w = openAndSync();
    ASSERT_NE(w, nullptr);
    clickMonthDay(w, QDate(2026, 12, 18));
    typeNote(w, u"Choir at eight"_s);
    // The program ends before the change's delay is over, the keychain no longer asked.
    Forms::End();
    // Pending deferred deletes are delivered, so the objects released when the program ended are
    // destroyed before the other diary syncs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Diary other(dir.file(u"Other.mdb"_s));
    join(other.path());
    syncDirectly(other.path());
    bool found = false;
    for (const DayRow& day : other.days())
        found = found || (day.day.contains(u"2026-12-18"_s) && day.notes == u"Choir at eight"_s);
    EXPECT_TRUE(found);
}

TEST_F(WindowSyncTest, AFailureIsToldOnceAndASuccessAfterItSaysSo)
{
    startServer();
    join(path);
    frmCalendar* w = openAndSync();
    ASSERT_NE(w, nullptr);
    sync::SyncRunner* runner = w->windowSync().runner();
    int runs = 0;
    // runs counts every finished run, failed or not, so the waits below can count failures.
    QObject::connect(runner, &sync::SyncRunner::finished, w, [&] { ++runs; });

    // The width is kept to check that the failure line does not widen the window.
    const int width = w->width();
    // The server goes away: the diary's account now leads nowhere.
    server.reset();
    QTest::keyClick(w, Qt::Key_F5);
    waitUntil([&] { return runs == 1; });
    EXPECT_TRUE(labelText(w).startsWith(u"Sync failed at "_s)) << labelText(w).toStdString();
    // A long line never widens the window.
    settle(w);
    EXPECT_EQ(w->width(), width);
    // The first failure gives exactly one message.
    ASSERT_EQ(platform.messages().size(), 1);
    EXPECT_TRUE(platform.messages().front().contains(u"could not be synced"_s));

    // The timed runs keep failing the same way: nothing more is told.
    w->windowSync().setInterval(20);
    waitUntil([&] { return runs >= 3; });
    // An hour between timed runs, so no more runs start while the checks below are made.
    w->windowSync().setInterval(60 * 60 * 1000);
    settle(w);
    // The first run and at least two timed ones failed, yet no second message was given.
    EXPECT_GE(runs, 3);
    EXPECT_EQ(platform.messages().size(), 1) << platform.messages().join(u'\n').toStdString();
    EXPECT_TRUE(labelText(w).startsWith(u"Sync failed at "_s));

    // A server again at the account's address: the next run works and says so.
    startServer();
    auto connection = store::Connection::open(path, {});
    syncstate::SyncState state(*connection);
    // The stored account is pointed at the new server's root with calendarUrl cleared, and it is
    // written inside one write.
    syncstate::SyncAccount account = *state.account();
    account.serverUrl = server->rootUrl().toString();
    account.calendarUrl.clear();
    connection->write([&] { state.setAccount(account); });
    // The connection is closed before the window syncs the same file.
    connection.reset();
    // The password is stored under the new serverUrl, the key the window reads it by.
    credentials::PasswordStore::write(account.serverUrl, account.userName, server->password());
    QTest::keyClick(w, Qt::Key_F5);
    waitUntil([&] { return labelText(w).contains(u"Synced at"_s); });
    // The first success after failures carries the prefix, and it adds no message.
    EXPECT_TRUE(labelText(w).startsWith(u"Sync works again. Synced at "_s))
        << labelText(w).toStdString();
    EXPECT_EQ(platform.messages().size(), 1);
    close(w);
}

TEST_F(WindowSyncTest, SetupFindsAndMakesTheCalendarAndKeepsNoPasswordInTheDiary)
{
    startServer();
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    syncwindow::frmSync* dialog = openSetup(w);
    ASSERT_NE(dialog, nullptr);
    // With no account yet, Stop syncing is disabled.
    EXPECT_FALSE(dialog->btnStopSyncing->isEnabled());
    fillIn(dialog, server->rootUrl());
    ASSERT_GE(dialog->lstCalendars->count(), 1) << dialog->lblStatus->text().toStdString();
    const int last = dialog->lstCalendars->count() - 1;
    // The last row offers to make a calendar. Choosing it and pressing OK makes that calendar.
    EXPECT_EQ(dialog->lstCalendars->item(last)->text(), u"Create a calendar named \"Quillmere\""_s);
    dialog->lstCalendars->setCurrentRow(last);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    EXPECT_TRUE(platform.messages().isEmpty()) << platform.messages().join(u'\n').toStdString();

    const std::optional<syncstate::SyncAccount> account = accountOf(path);
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->userName, server->user());
    EXPECT_EQ(account->calendarName, u"Quillmere"_s);
    EXPECT_TRUE(account->calendarUrl.startsWith(server->rootUrl().toString()))
        << account->calendarUrl.toStdString();
    // The password is kept in the keychain under the account's server and user.
    EXPECT_EQ(credentials::PasswordStore::read(account->serverUrl, account->userName),
              server->password());
    // The account syncs at once.
    waitUntil([&] { return labelText(w).contains(u"Synced at"_s); });
    EXPECT_TRUE(labelText(w).contains(u"Synced at"_s)) << labelText(w).toStdString();
    EXPECT_TRUE(w->windowSync().actSyncNow->isEnabled());

    // The password is nowhere in the diary's files, nor in the settings.
    const QByteArray secret = server->password().toUtf8();
    // QByteArray::contains finds an empty array in anything, so the searches below need a password
    // that is not empty.
    ASSERT_FALSE(secret.isEmpty());
    // The search covers every file under the test folder, subfolders included, so any side files
    // of the diary are searched too.
    QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(bytesOf(file).contains(secret)) << file.toStdString();
    }
    QSettings settings;
    EXPECT_FALSE(bytesOf(settings.fileName()).contains(secret));

    // The calendar made is found the next time, and the diary can stop syncing.
    dialog = openSetup(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->btnStopSyncing->isEnabled());
    // The queued Yes answers the confirmation that Stop syncing asks for.
    platform.answers.push_back(kAnswerYes);
    QTest::mouseClick(dialog->btnStopSyncing, Qt::LeftButton);
    // Stopping removes the account and the keychain entry, and it drops the runner and the sync
    // label.
    EXPECT_FALSE(accountOf(path).has_value());
    EXPECT_FALSE(credentials::PasswordStore::read(account->serverUrl, account->userName));
    EXPECT_EQ(w->windowSync().runner(), nullptr);
    EXPECT_EQ(w->findChild<QLabel*>(u"lblSync"_s), nullptr);
    EXPECT_FALSE(w->windowSync().actSyncNow->isEnabled());
    close(w);
}

TEST_F(WindowSyncTest, AnUntrustedCertificateIsShownAndOnceTrustedWorks)
{
    startServer(true);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    syncwindow::frmSync* dialog = openSetup(w);
    ASSERT_NE(dialog, nullptr);
    QString asked;
    // Only the first message box text is kept, which is the certificate question.
    platform.onMsgBox = [&](const QString& text) {
        if (asked.isEmpty())
            asked = text;
    };
    // Yes trusts the certificate, so the lookup goes on.
    platform.answers.push_back(kAnswerYes);
    fillIn(dialog, server->rootUrl());
    EXPECT_TRUE(asked.contains(sync::TrustedCertificates::readable(server->certificateSha256())))
        << asked.toStdString();
    ASSERT_GE(dialog->lstCalendars->count(), 1) << dialog->lblStatus->text().toStdString();
    dialog->lstCalendars->setCurrentRow(dialog->lstCalendars->count() - 1);
    QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    // The fingerprint kept for the host is the server's SHA-256 in lower case.
    EXPECT_EQ(sync::TrustedCertificates::fingerprint(server->rootUrl()),
              server->certificateSha256().toLower());
    waitUntil([&] { return labelText(w).contains(u"Synced at"_s); });
    EXPECT_TRUE(labelText(w).contains(u"Synced at"_s)) << labelText(w).toStdString();
    // The certificate question is the only message, so trusting it caused no sync failure.
    EXPECT_EQ(platform.messages().size(), 1); // the question only
    close(w);
}

TEST_F(WindowSyncTest, AnUntrustedCertificateNotTrustedFindsNothing)
{
    startServer(true);
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    syncwindow::frmSync* dialog = openSetup(w);
    ASSERT_NE(dialog, nullptr);
    // No refuses the certificate, so the lookup finds no calendars and nothing is kept for the
    // host.
    platform.answers.push_back(kAnswerNo);
    fillIn(dialog, server->rootUrl());
    EXPECT_EQ(dialog->lstCalendars->count(), 0);
    EXPECT_FALSE(dialog->btnOK->isEnabled());
    EXPECT_TRUE(sync::TrustedCertificates::fingerprint(server->rootUrl()).isEmpty());
    close(w);
}

// Without an account the window is as it always was: nothing syncs, nothing is sent.
class WindowWithoutAccountTest : public CalendarWindowFixture
{
};

TEST_F(WindowWithoutAccountTest, NeverSyncsAndKeepsItsStatusLine)
{
    frmCalendar* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->windowSync().hasAccount());
    EXPECT_EQ(w->windowSync().runner(), nullptr);
    EXPECT_EQ(w->findChild<QLabel*>(u"lblSync"_s), nullptr);
    EXPECT_FALSE(w->windowSync().actSyncNow->isEnabled());
    EXPECT_TRUE(w->windowSync().actSyncSetup->isEnabled());
    // F5 with no account must start nothing.
    QTest::keyClick(w, Qt::Key_F5);
    clickMonthDay(w, QDate(2026, 12, 18));
    typeNote(w, u"Choir"_s);
    pressEnter(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowSync().runner(), nullptr);
    EXPECT_TRUE(platform.messages().isEmpty());
    close(w);
    // No sync tables were made.
    auto file = store::Connection::open(path, {true, false});
    EXPECT_FALSE(syncstate::SyncState(*file).exists());
}

TEST(TrustedCertificates, KeepsWhatTheUserTrustsPerHostAndPort)
{
    const QUrl server(u"https://Cal.Example.org/dav/"_s);
    // The host is lowercased and the https default port 443 is filled in.
    EXPECT_EQ(sync::TrustedCertificates::serverKey(server), u"cal.example.org:443"_s);
    EXPECT_EQ(sync::TrustedCertificates::serverKey(QUrl(u"http://127.0.0.1:5232/"_s)),
              u"127.0.0.1:5232"_s);
    // The fingerprint is given with colons and mixed case.
    sync::TrustedCertificates::trust(server, "AB:cd:01");
    // It is stored without colons and in lower case, and a different path on the same host and
    // port finds it.
    EXPECT_EQ(sync::TrustedCertificates::fingerprint(QUrl(u"https://cal.example.org/other/"_s)),
              "abcd01");
    // Another port is another server.
    EXPECT_TRUE(
        sync::TrustedCertificates::fingerprint(QUrl(u"https://cal.example.org:8443/"_s)).isEmpty());
    // readable gives the fingerprint back in upper case, with colons between the byte pairs.
    EXPECT_EQ(sync::TrustedCertificates::readable("abcd01"), u"AB:CD:01"_s);

    sync::DavAccount account{server, u"ann"_s, QString(), {}, false};
    sync::TrustedCertificates::confirmPlainHttp(server);
    // applyTo copies into the account the fingerprint and the plain-HTTP confirmation kept for its
    // server.
    sync::TrustedCertificates::applyTo(account);
    EXPECT_EQ(account.trustedCertificateSha256, "abcd01");
    EXPECT_TRUE(account.plainHttpConfirmed);
    sync::TrustedCertificates::forget(server);
    // After forget, applyTo empties both fields of the account.
    sync::TrustedCertificates::applyTo(account);
    EXPECT_TRUE(account.trustedCertificateSha256.isEmpty());
    EXPECT_FALSE(account.plainHttpConfirmed);
}

} // namespace
} // namespace qm::test
