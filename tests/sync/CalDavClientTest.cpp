// SPDX-License-Identifier: GPL-3.0-or-later
// The CalDAV requests against a real server: radicale on 127.0.0.1.
#include "sync/CalDavClient.h"
#include "sync/DavAnswer.h"
#include "sync/DavFailure.h"
#include "tests/support/RadicaleServer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::sync::CalDavClient;
using qm::sync::CalendarInfo;
using qm::sync::DavAccount;
using qm::sync::DavFailure;
using qm::test::RadicaleServer;

namespace
{

// A minimal iCalendar object with one timed event, with CRLF line ends as iCalendar requires. The
// uid and summary go in as given, with no escaping.
QByteArray eventCalendar(const QString& uid, const QString& summary)
{
    return u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmere tests//EN\r\n"
           "BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20240101T000000Z\r\n"
           "DTSTART:20240102T100000Z\r\nDTEND:20240102T110000Z\r\nSUMMARY:%2\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n"_s.arg(uid, summary)
               .toUtf8();
}

// The same for a journal dated by day, so that tests cover both kinds of component a calendar from
// makeCalendar is shown to accept.
QByteArray journalCalendar(const QString& uid, const QString& text)
{
    return u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillmere tests//EN\r\n"
           "BEGIN:VJOURNAL\r\nUID:%1\r\nDTSTAMP:20240101T000000Z\r\n"
           "DTSTART;VALUE=DATE:20240102\r\nDESCRIPTION:%2\r\n"
           "END:VJOURNAL\r\nEND:VCALENDAR\r\n"_s.arg(uid, text)
               .toUtf8();
}

// Runs call and returns the kind of the DavFailure it throws, copying its text when asked. A call
// that returns normally is recorded as a test failure, and BadAnswer is returned only so the
// expectation after it has a value to compare. Other exceptions go on to the caller.
template <typename Call> DavFailure::Kind failureOf(Call call, QString* text = nullptr)
{
    try {
        call();
    } catch (const DavFailure& failure) {
        if (text)
            *text = failure.text();
        return failure.kind();
    }
    ADD_FAILURE() << "the call did not fail";
    return DavFailure::Kind::BadAnswer;
}

class CalDavClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A machine without radicale skips the test; one where radicale is installed but will not
        // start fails it.
        if (!RadicaleServer::installed())
            GTEST_SKIP() << RadicaleServer::kNotInstalled;
        m_server = std::make_unique<RadicaleServer>(options());
        ASSERT_TRUE(m_server->running()) << m_server->failure().toStdString();
    }
    // Subclasses override this to start the server another way, as CalDavTlsTest does for TLS.
    virtual RadicaleServer::Options options() const { return {}; }

    DavAccount account(const QUrl& url) const
    {
        // Uses the server's own user and password. Tests that need a wrong password or a
        // fingerprint copy this account and change that one field.
        return {url, m_server->user(), m_server->password(), {}, false};
    }
    // A client for the server's root and a new calendar of events and journals in the home.
    CalendarInfo makeCalendar(CalDavClient& client, const QString& name = u"Diary"_s)
    {
        // The calendar is made under the home URL, whatever URL the client was given, and the name
        // becomes its display name.
        return client.createCalendar(m_server->homeUrl(), name);
    }

    std::unique_ptr<RadicaleServer> m_server;
};

TEST_F(CalDavClientTest, MadeCalendarIsFoundFromTheRootAndFromItsOwnAddress)
{
    CalDavClient client(account(m_server->rootUrl()));
    // The ampersand and angle brackets must survive the trip into the XML of the request and back
    // out of the server's answer.
    const CalendarInfo made = makeCalendar(client, u"Diary & <Notes>"_s);
    EXPECT_EQ(made.displayName, u"Diary & <Notes>"_s);
    EXPECT_TRUE(made.events);
    EXPECT_TRUE(made.journals);
    EXPECT_TRUE(made.syncCollection);
    makeCalendar(client, u"Second"_s);

    const QList<CalendarInfo> found = client.discover();
    // Discovery from the root finds both calendars in no promised order, hence the search by URL.
    ASSERT_EQ(found.size(), 2);
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const CalendarInfo& c) { return c.url == made.url; });
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->displayName, made.displayName);
    EXPECT_TRUE(it->events && it->journals && it->syncCollection);

    // A client given the calendar's own address finds that calendar alone, so an account may name
    // a single calendar.
    CalDavClient direct(account(made.url));
    const QList<CalendarInfo> alone = direct.discover();
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone.front().url, made.url);
    EXPECT_EQ(alone.front().displayName, made.displayName);
}

TEST_F(CalDavClientTest, PutAndRemoveHoldOnlyWithTheCurrentEtag)
{
    CalDavClient client(account(m_server->rootUrl()));
    const QUrl calendar = makeCalendar(client).url;
    const QString href = CalDavClient::hrefForUid(calendar, u"appointment-1@quillmere"_s);
    // The at sign of the UID is percent-encoded in the member's name.
    EXPECT_TRUE(href.endsWith(u"/appointment-1%40quillmere.ics"_s)) << href.toStdString();

    // std::nullopt asks for a create-only put; the ETag that comes back is the server's quoted
    // one.
    const QString first = client.put(
        calendar, href, eventCalendar(u"appointment-1@quillmere"_s, u"Lunch"_s), std::nullopt);
    ASSERT_TRUE(first.startsWith(u'"') && first.endsWith(u'"')) << first.toStdString();
    // A second new one under the same name would overwrite it.
    EXPECT_EQ(failureOf([&] {
                  client.put(calendar, href, eventCalendar(u"appointment-1@quillmere"_s, u"X"_s),
                             std::nullopt);
              }),
              DavFailure::Kind::ChangedOnServer);

    // Passing the current ETag makes the update conditional. It succeeds, and the server hands
    // back a new ETag.
    const QString second =
        client.put(calendar, href, eventCalendar(u"appointment-1@quillmere"_s, u"Dinner"_s), first);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    // The first ETag is stale now, so an update and a removal made with it are both refused, and
    // the body stays Dinner, as the multiget below shows.
    EXPECT_EQ(failureOf([&] {
                  client.put(calendar, href,
                             eventCalendar(u"appointment-1@quillmere"_s, u"Stale"_s), first);
              }),
              DavFailure::Kind::ChangedOnServer);
    EXPECT_EQ(failureOf([&] { client.remove(calendar, href, first); }),
              DavFailure::Kind::ChangedOnServer);

    const QList<qm::sync::DavResource> kept = client.multiget(calendar, {href});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.front().body.contains("SUMMARY:Dinner"));

    // Removal with the current ETag empties the calendar.
    client.remove(calendar, href, second);
    EXPECT_TRUE(client.listEtags(calendar).isEmpty());
    // One that is gone already counts as removed.
    client.remove(calendar, href, second);
}

TEST_F(CalDavClientTest, SyncCollectionReportsExactlyWhatChangedSinceItsToken)
{
    CalDavClient client(account(m_server->rootUrl()));
    const QUrl calendar = makeCalendar(client).url;
    const QString a = CalDavClient::hrefForUid(calendar, u"a@x"_s);
    const QString b = CalDavClient::hrefForUid(calendar, u"b@x"_s);
    const QString c = CalDavClient::hrefForUid(calendar, u"note-20240102@quillmere"_s);
    const QString etagA = client.put(calendar, a, eventCalendar(u"a@x"_s, u"A"_s), std::nullopt);
    const QString etagB = client.put(calendar, b, eventCalendar(u"b@x"_s, u"B"_s), std::nullopt);
    client.put(calendar, c, journalCalendar(u"note-20240102@quillmere"_s, u"Note"_s), std::nullopt);

    // An empty token asks for the whole collection: all three members, plus a token to start from.
    const qm::sync::SyncChanges all = client.syncCollection(calendar, QString());
    EXPECT_EQ(all.changed.size(), 3);
    EXPECT_TRUE(all.removed.isEmpty());
    ASSERT_FALSE(all.token.isEmpty());

    // After the token, a changes and b goes away. The sync must report just these, with a's new
    // ETag and b by href only, and not c, which did not change.
    const QString newA = client.put(calendar, a, eventCalendar(u"a@x"_s, u"A2"_s), etagA);
    client.remove(calendar, b, etagB);
    const qm::sync::SyncChanges since = client.syncCollection(calendar, all.token);
    ASSERT_EQ(since.changed.size(), 1);
    EXPECT_EQ(since.changed.front().href, a);
    EXPECT_EQ(since.changed.front().etag, newA);
    EXPECT_EQ(since.removed, QStringList{b});
    EXPECT_NE(since.token, all.token);
    EXPECT_FALSE(since.truncated);

    // From the newest token nothing has changed.
    const qm::sync::SyncChanges none = client.syncCollection(calendar, since.token);
    EXPECT_TRUE(none.changed.isEmpty() && none.removed.isEmpty());

    // A token this server never gave out must come back as TokenRejected, not as a general
    // failure.
    EXPECT_EQ(failureOf([&] {
                  client.syncCollection(calendar, u"http://radicale.org/ns/sync/unknown"_s);
              }),
              DavFailure::Kind::TokenRejected);
    // The way on without a token: every member with its ETag.
    const QList<qm::sync::MemberEtag> members = client.listEtags(calendar);
    // With b gone, a remains with its updated ETag, and so does the journal c.
    ASSERT_EQ(members.size(), 2);
    for (const qm::sync::MemberEtag& member : members)
        EXPECT_TRUE((member.href == a && member.etag == newA) || member.href == c)
            << member.href.toStdString();
}

TEST_F(CalDavClientTest, MultigetGivesTheBodiesOfWhatIsThereInBatches)
{
    qm::sync::DavLimits limits;
    // With batches of two, the seven hrefs asked for below need several requests, whose results
    // must be joined.
    limits.multigetBatch = 2;
    CalDavClient client(account(m_server->rootUrl()), limits);
    const QUrl calendar = makeCalendar(client).url;
    QStringList hrefs;
    QMap<QString, QString> etags;
    for (int i = 0; i < 5; ++i) {
        const QString uid = u"item-%1@x"_s.arg(i);
        const QString href = CalDavClient::hrefForUid(calendar, uid);
        // Odd i gives a journal and even i an event: items 0, 2 and 4 are events, 1 and 3
        // journals.
        etags[href] = client.put(calendar, href,
                                 i % 2 ? journalCalendar(uid, u"Text %1"_s.arg(i))
                                       : eventCalendar(uid, u"Event %1"_s.arg(i)),
                                 std::nullopt);
        hrefs.append(href);
    }
    // Two extra hrefs: one never stored, and one under another calendar's path. Exactly the five
    // stored members must come back.
    const QList<qm::sync::DavResource> fetched = client.multiget(
        calendar, hrefs + QStringList{CalDavClient::hrefForUid(calendar, u"gone@x"_s),
                                      u"/ann/elsewhere/item-0%40x.ics"_s});
    ASSERT_EQ(fetched.size(), 5);
    for (const qm::sync::DavResource& resource : fetched) {
        ASSERT_TRUE(etags.contains(resource.href)) << resource.href.toStdString();
        EXPECT_EQ(resource.etag, etags[resource.href]);
        EXPECT_TRUE(resource.body.startsWith("BEGIN:VCALENDAR"));
        // Each body must carry its own item's UID, so no body is paired with another member's
        // href.
        const int i = int(hrefs.indexOf(resource.href));
        EXPECT_TRUE(resource.body.contains(u"UID:item-%1@x"_s.arg(i).toUtf8()));
    }
}

TEST_F(CalDavClientTest, WrongPasswordIsAnAuthenticationFailureThatNamesNoCredentials)
{
    DavAccount wrong = account(m_server->rootUrl());
    // Any password but the server's.
    wrong.password = u"not-the-secret-7431"_s;
    CalDavClient client(wrong);
    QString text;
    EXPECT_EQ(failureOf([&] { client.discover(); }, &text), DavFailure::Kind::Authentication);
    // The text names the host, so the user can tell which server refused, yet it carries neither
    // password nor user name.
    EXPECT_TRUE(text.contains(u"127.0.0.1"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(wrong.password));
    EXPECT_FALSE(text.contains(m_server->password()));
    EXPECT_FALSE(text.contains(m_server->user()));
}

TEST(CalDavClientSafety, PlainHttpToAnotherMachineIsRefusedBeforeAnyConnection)
{
    // A name that never resolves: were it tried, the failure would be Network, not Unsafe.
    for (const QString& url : {u"http://calendar.invalid/"_s, u"http://192.0.2.1:5232/ann/"_s}) {
        // Both a name that does not resolve and an address in the documentation range are refused
        // the same way. The refusal therefore comes from plain HTTP to a host other than this
        // machine, not from whether the host can be reached.
        CalDavClient client({QUrl(url), u"ann"_s, u"secret-pass"_s, {}, false});
        QString text;
        EXPECT_EQ(failureOf([&] { client.discover(); }, &text), DavFailure::Kind::Unsafe)
            << url.toStdString();
        EXPECT_FALSE(text.contains(u"secret-pass"_s));
        // listEtags refuses too, so the check is not in discover alone.
        EXPECT_EQ(failureOf([&] { client.listEtags(QUrl(url)); }), DavFailure::Kind::Unsafe);
    }
    // A scheme other than HTTP is refused even to this machine, and even with the account's last
    // flag set to true.
    CalDavClient ftp({QUrl(u"ftp://127.0.0.1/"_s), u"ann"_s, u"secret"_s, {}, true});
    EXPECT_EQ(failureOf([&] { ftp.discover(); }), DavFailure::Kind::Unsafe);
}

TEST(CalDavClientSafety, EveryUidNamesAMemberOfTheCalendar)
{
    // The calendar's path holds an escaped space, which must stay escaped in every href.
    const QUrl calendar(u"https://dav.example.org/ann/my%20diary/"_s);
    const std::pair<QString, QString> cases[] = {
        {u"appointment-20240102T100000@quillmere"_s,
         u"/ann/my%20diary/appointment-20240102T100000%40quillmere.ics"_s},
        {u"note-20240102@quillmere"_s, u"/ann/my%20diary/note-20240102%40quillmere.ics"_s},
        {u"a b?c#d%e"_s, u"/ann/my%20diary/a%20b%3Fc%23d%25e.ics"_s},
        {u".."_s, u"/ann/my%20diary/...ics"_s},
    };
    for (const auto& [uid, href] : cases) {
        EXPECT_EQ(CalDavClient::hrefForUid(calendar, uid), href);
        EXPECT_TRUE(qm::sync::memberUrl(calendar, href)) << href.toStdString();
    }
    // A slash or backslash cannot stay inside one segment, so such a UID gets a name starting with
    // uid- instead; the check below shows that a/b and a/c still get different names.
    for (const QString& uid : {u"../../other/x"_s, u"a/b"_s, u"a\\b"_s}) {
        const QString href = CalDavClient::hrefForUid(calendar, uid);
        EXPECT_TRUE(href.startsWith(u"/ann/my%20diary/uid-"_s)) << href.toStdString();
        EXPECT_TRUE(qm::sync::memberUrl(calendar, href)) << href.toStdString();
    }
    EXPECT_NE(CalDavClient::hrefForUid(calendar, u"a/b"_s),
              CalDavClient::hrefForUid(calendar, u"a/c"_s));
}

class CalDavTlsTest : public CalDavClientTest
{
protected:
    // The same tests, with the server started for TLS.
    RadicaleServer::Options options() const override { return {.tls = true}; }
};

TEST_F(CalDavTlsTest, SelfSignedCertificateIsRefusedUntilItsFingerprintIsTrusted)
{
    ASSERT_TRUE(m_server->rootUrl().scheme() == u"https"_s);
    CalDavClient untrusted(account(m_server->rootUrl()));
    // With no fingerprint trusted, the failure carries the server's SHA-256 so the user can be
    // asked to trust it, and its text shows that fingerprint too.
    try {
        untrusted.discover();
        ADD_FAILURE() << "an untrusted certificate was taken";
    } catch (const DavFailure& failure) {
        EXPECT_EQ(failure.kind(), DavFailure::Kind::UntrustedCertificate);
        EXPECT_EQ(failure.certificateSha256(), m_server->certificateSha256());
        EXPECT_TRUE(failure.text().contains(QString::fromLatin1(m_server->certificateSha256())))
            << failure.text().toStdString();
    }

    DavAccount other = account(m_server->rootUrl());
    // Sixty-four hex characters, the length of a SHA-256 in hex, but not this server's: a wrong
    // fingerprint is refused just as no fingerprint is.
    other.trustedCertificateSha256 = QByteArray(64, 'a');
    CalDavClient otherTrusted(other);
    EXPECT_EQ(failureOf([&] { otherTrusted.discover(); }), DavFailure::Kind::UntrustedCertificate);

    DavAccount trusting = account(m_server->rootUrl());
    // Uppercase, to show that the comparison ignores the case of the hex digits.
    trusting.trustedCertificateSha256 = m_server->certificateSha256().toUpper();
    CalDavClient trusted(trusting);
    // Once trusted, a calendar can be made, and its URL keeps the https scheme.
    const CalendarInfo made = trusted.createCalendar(m_server->homeUrl(), u"Secure"_s);
    EXPECT_EQ(made.url.scheme(), u"https"_s);
    ASSERT_EQ(trusted.discover().size(), 1);
}

} // namespace
