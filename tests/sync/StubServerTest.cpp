// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the test server cannot give, from a stub on 127.0.0.1 that answers every request with
// canned bytes: unsound ones, which the client refuses whole or leaves out what lies outside the
// calendar, and those of servers that work otherwise.
#include "sync/CalDavClient.h"
#include "sync/DavFailure.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::sync::CalDavClient;
using qm::sync::DavFailure;
using qm::sync::DavLimits;

namespace
{

// Answers each whole request (its head and the body its Content-Length announces) with what
// answer() gives for it, then closes the connection; an empty answer is never sent.
class StubServer
{
public:
    // The stub listens on a loopback port chosen by the system. On newConnection it takes every
    // pending socket, since one signal may stand for several connections.
    explicit StubServer(std::function<QByteArray(const QByteArray&)> answer)
        : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    // The port is read from the listening socket. The path goes straight after the port, so it
    // must start with "/".
    QUrl url(const QString& path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }
    // Counts whole requests, including those answered with nothing.
    int requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket)
    {
        // The buffer is shared with the readyRead handler so that bytes are kept between signals;
        // each socket gets its own buffer.
        auto received = std::make_shared<QByteArray>();
        // deleteLater on disconnect frees the socket the server handed out.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            // Nothing is done until the blank line closing the head has arrived.
            const qsizetype headEnd = received->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            qsizetype length = 0;
            // Content-Length is found by a case-insensitive prefix match on each head line; 15 is
            // the length of "content-length:". A missing or unreadable value leaves the length at
            // 0. For example, "Content-Length: 120" makes the request whole once the buffer
            // reaches headEnd + 4 + 120 bytes.
            for (const QByteArray& line : received->left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (received->size() < headEnd + 4 + length)
                return;
            ++m_requests;
            // The answer function receives the whole request, head and body, so tests can match on
            // its request line.
            const QByteArray answer = m_answer(*received);
            // The buffer is cleared before answering, so a further request on the same socket
            // starts afresh.
            received->clear();
            // An empty answer leaves the connection open and silent; the timeout test relies on
            // this.
            if (answer.isEmpty())
                return;
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    std::function<QByteArray(const QByteArray&)> m_answer;
    int m_requests = 0;
};

// Wraps an XML body in a 207 answer whose Content-Length is the body's byte size. The type
// parameter lets a case send the body under another media type.
QByteArray multistatus(const QByteArray& xml, const QByteArray& type = "application/xml")
{
    return "HTTP/1.1 207 Multi-Status\r\nContent-Type: " + type +
           "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(xml.size()) +
           "\r\n\r\n" + xml;
}

// Builds one response carrying an href and an etag in a 200 propstat. Both are pasted in raw, so
// callers supply the quotes of the etag.
QByteArray etagResponse(const QByteArray& href, const QByteArray& etag)
{
    return "<response><href>" + href + "</href><propstat><prop><getetag>" + etag +
           "</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response>";
}

// Runs the call and returns the kind of the DavFailure it throws, copying its text when asked. A
// call that returns normally records a test failure, and Unsafe is returned only so that there is
// a value. Other exception types pass through unchanged.
DavFailure::Kind failureOf(const std::function<void()>& call, QString* text = nullptr)
{
    try {
        call();
    } catch (const DavFailure& failure) {
        if (text)
            *text = failure.text();
        return failure.kind();
    }
    ADD_FAILURE() << "the call did not fail";
    return DavFailure::Kind::Unsafe;
}

// The password "secret-word" lets tests check that failure texts never contain it.
qm::sync::DavAccount accountOf(const QUrl& url)
{
    return {url, u"ann"_s, u"secret-word"_s, {}, false};
}

// The stub answers with seven members, and listEtags keeps only the plain member and the relative
// "f.ics", in answer order and with hrefs as the server wrote them. The collection itself, dot
// segments, another path, another host and the sibling /calendar2/ are dropped without failing the
// call.
TEST(UnsafeAnswers, HrefsOutsideTheCalendarAreLeftOut)
{
    const QByteArray xml = "<multistatus xmlns=\"DAV:\">" + etagResponse("/cal/", "\"self\"") +
                           etagResponse("/cal/a.ics", "\"1\"") +
                           etagResponse("/cal/../other/b.ics", "\"2\"") +
                           etagResponse("/other/c.ics", "\"3\"") +
                           etagResponse("http://evil.example/cal/d.ics", "\"4\"") +
                           etagResponse("/calendar2/e.ics", "\"5\"") +
                           etagResponse("f.ics", "\"6\"") + "</multistatus>";
    StubServer stub([&](const QByteArray&) { return multistatus(xml); });
    CalDavClient client(accountOf(stub.url(u"/cal/"_s)));
    const QList<qm::sync::MemberEtag> members = client.listEtags(stub.url(u"/cal/"_s));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].href, u"/cal/a.ics"_s);
    EXPECT_EQ(members[1].href, u"f.ics"_s);
}

TEST(UnsafeAnswers, BrokenOrForeignAnswersAreRefusedWhole)
{
    const QByteArray good = "<multistatus xmlns=\"DAV:\">" + etagResponse("/cal/a.ics", "\"1\"") +
                            etagResponse("/cal/b.ics", "\"2\"") + "</multistatus>";
    // A limit of 4096 bytes makes the answer carrying 8000 spaces oversized.
    DavLimits small;
    small.maxAnswerBytes = 4096;
    // Each case names the kind of failure expected. Answers that cannot be read or lead elsewhere
    // are BadAnswer, a 503 is Server, and a 409 whose body holds the valid-sync-token condition is
    // TokenRejected. The endless redirect points back to the same /cal/ path.
    const struct {
        const char* what;
        QByteArray answer;
        DavFailure::Kind kind;
    } cases[] = {
        {"truncated XML", multistatus(good.left(good.size() - 20)), DavFailure::Kind::BadAnswer},
        {"oversized",
         multistatus("<multistatus xmlns=\"DAV:\">" + QByteArray(8000, ' ') + "</multistatus>"),
         DavFailure::Kind::BadAnswer},
        {"a web page", multistatus("<html><body>Hello</body></html>", "text/html"),
         DavFailure::Kind::BadAnswer},
        {"a success that is no multistatus",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok",
         DavFailure::Kind::BadAnswer},
        {"a redirect to another server",
         "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.2/cal/\r\nContent-Length: 0\r\n\r\n",
         DavFailure::Kind::BadAnswer},
        {"an endless redirect",
         "HTTP/1.1 307 Again\r\nLocation: /cal/\r\nContent-Length: 0\r\n\r\n",
         DavFailure::Kind::BadAnswer},
        {"a server failure", "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n",
         DavFailure::Kind::Server},
        {"a token refused by a conflict",
         multistatus("<error xmlns=\"DAV:\"><valid-sync-token/></error>")
             .replace("207 Multi-Status", "409 Conflict"),
         DavFailure::Kind::TokenRejected},
    };
    // Each case gets its own stub and client. The failure text must name the host but contain
    // neither the password nor the calendar path.
    for (const auto& c : cases) {
        StubServer stub([&](const QByteArray&) { return c.answer; });
        CalDavClient client(accountOf(stub.url(u"/cal/"_s)), small);
        QString text;
        EXPECT_EQ(failureOf([&] { client.syncCollection(stub.url(u"/cal/"_s), u"t"_s); }, &text),
                  c.kind)
            << c.what;
        EXPECT_TRUE(text.contains(u"127.0.0.1"_s)) << c.what;
        EXPECT_FALSE(text.contains(u"secret-word"_s)) << c.what;
        EXPECT_FALSE(text.contains(u"/cal/"_s)) << c.what;
    }
}

// REPORTs to /old/ are moved to /cal/ with a 308, and the client follows on the same host and
// port, so the stub sees two requests. The member /cal/a.ics lies outside /old/, the calendar the
// caller named, so changed stays empty while the token t2 is still taken.
TEST(UnsafeAnswers, RedirectsAreFollowedOnTheSameServerOnly)
{
    const QByteArray xml = "<multistatus xmlns=\"DAV:\"><sync-token>t2</sync-token>" +
                           etagResponse("/cal/a.ics", "\"1\"") + "</multistatus>";
    // The parameter holds the whole request, but only its start, the request line, is matched.
    StubServer stub([&](const QByteArray& line) -> QByteArray {
        if (line.startsWith("REPORT /old/"))
            return "HTTP/1.1 308 Moved\r\nLocation: /cal/\r\nContent-Length: 0\r\n\r\n";
        return multistatus(xml);
    });
    CalDavClient client(accountOf(stub.url(u"/old/"_s)));
    // The hrefs are read against the calendar the caller named.
    const qm::sync::SyncChanges changes = client.syncCollection(stub.url(u"/old/"_s), u"t1"_s);
    EXPECT_TRUE(changes.changed.isEmpty());
    EXPECT_EQ(changes.token, u"t2"_s);
    EXPECT_EQ(stub.requests(), 2);

    // A 307 back to the same path never ends. The stub sees the first request plus one for each
    // redirect followed, up to maxRedirects, before BadAnswer is thrown.
    StubServer loop([&](const QByteArray&) -> QByteArray {
        return "HTTP/1.1 307 Again\r\nLocation: /cal/\r\nContent-Length: 0\r\n\r\n";
    });
    CalDavClient looping(accountOf(loop.url(u"/cal/"_s)));
    EXPECT_EQ(failureOf([&] { looping.listEtags(loop.url(u"/cal/"_s)); }),
              DavFailure::Kind::BadAnswer);
    EXPECT_EQ(loop.requests(), DavLimits{}.maxRedirects + 1);
}

// The stub never answers, so the 300 ms timeout ends the call; the failure text still names the
// host.
TEST(UnsafeAnswers, ASilentServerTimesOut)
{
    StubServer silent([](const QByteArray&) { return QByteArray(); });
    DavLimits quick;
    quick.timeoutMs = 300;
    CalDavClient client(accountOf(silent.url(u"/cal/"_s)), quick);
    QString text;
    EXPECT_EQ(failureOf([&] { client.listEtags(silent.url(u"/cal/"_s)); }, &text),
              DavFailure::Kind::Timeout);
    EXPECT_TRUE(text.contains(u"127.0.0.1"_s));
}

// A put inside the calendar returns the ETag of the 201 answer. A put or remove with an href in
// another path, with dot segments, or naming the collection throws Unsafe before any request is
// sent, so the stub counts one request.
TEST(UnsafeAnswers, ItemsOutsideTheCalendarAreNeverWritten)
{
    StubServer stub([](const QByteArray&) -> QByteArray {
        return "HTTP/1.1 201 Created\r\nETag: \"n\"\r\nContent-Length: 0\r\n\r\n";
    });
    CalDavClient client(accountOf(stub.url(u"/cal/"_s)));
    const QUrl calendar = stub.url(u"/cal/"_s);
    EXPECT_EQ(client.put(calendar, u"/cal/a.ics"_s, "BEGIN:VCALENDAR", std::nullopt), u"\"n\""_s);
    for (const QString& href : {u"/other/a.ics"_s, u"/cal/../other/a.ics"_s, u"/cal/"_s}) {
        EXPECT_EQ(failureOf([&] { client.put(calendar, href, "x", std::nullopt); }),
                  DavFailure::Kind::Unsafe);
        EXPECT_EQ(failureOf([&] { client.remove(calendar, href, u"\"n\""_s); }),
                  DavFailure::Kind::Unsafe);
    }
    EXPECT_EQ(stub.requests(), 1);
}

TEST(UnsafeAnswers, NothingIsSentToAnotherServerThanTheAccounts)
{
    StubServer account(
        [](const QByteArray&) { return multistatus("<multistatus xmlns=\"DAV:\"/>"); });
    StubServer other(
        [](const QByteArray&) { return multistatus("<multistatus xmlns=\"DAV:\"/>"); });
    CalDavClient client(accountOf(account.url(u"/"_s)));
    const QUrl elsewhere = other.url(u"/cal/"_s);
    EXPECT_EQ(failureOf([&] { client.listEtags(elsewhere); }), DavFailure::Kind::Unsafe);
    EXPECT_EQ(failureOf([&] { client.syncCollection(elsewhere, QString()); }),
              DavFailure::Kind::Unsafe);
    EXPECT_EQ(failureOf([&] { client.put(elsewhere, u"/cal/a.ics"_s, "x", std::nullopt); }),
              DavFailure::Kind::Unsafe);
    EXPECT_EQ(failureOf([&] { client.createCalendar(other.url(u"/ann/"_s), u"D"_s); }),
              DavFailure::Kind::Unsafe);
    EXPECT_EQ(other.requests(), 0);
    EXPECT_TRUE(client.listEtags(account.url(u"/cal/"_s)).isEmpty());
    EXPECT_EQ(account.requests(), 1);
}

// The probe takes a free port and closes when its scope ends; the test counts on nothing listening
// there afterwards, so the connection is refused. The whole failure text is compared.
TEST(UnsafeAnswers, AServerThatIsNotThereIsANetworkFailureNamingItsHost)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QUrl url(u"http://127.0.0.1:%1/cal/"_s.arg(port));
    CalDavClient client(accountOf(url));
    QString text;
    EXPECT_EQ(failureOf([&] { client.listEtags(url); }, &text), DavFailure::Kind::Network);
    EXPECT_EQ(text, u"The calendar server 127.0.0.1 refused the connection."_s);
}

// A MKCALENDAR asking for VJOURNAL gets a 403, and the client then sends a second one with VEVENT
// alone. It reports a calendar with events but no journals. Every other request gets a calendar
// named Diary at the requested path, supporting VEVENT only.
TEST(OtherServers, ACalendarWithoutJournalsWhereTheServerTakesNone)
{
    QList<QByteArray> mkcalendars;
    StubServer stub([&](const QByteArray& request) -> QByteArray {
        if (request.startsWith("MKCALENDAR ")) {
            mkcalendars.append(request);
            if (request.contains("VJOURNAL"))
                return "HTTP/1.1 403 Forbidden\r\nContent-Type: application/xml\r\n"
                       "Content-Length: 0\r\n\r\n";
            return "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
        }
        // 9 is the length of "PROPFIND ", so for such a request the path runs from there to the
        // next space and is echoed back as the href.
        const QByteArray path = request.mid(9, request.indexOf(' ', 9) - 9);
        return multistatus(
            "<multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><response>"
            "<href>" +
            path +
            "</href><propstat><prop><resourcetype><collection/><C:calendar/>"
            "</resourcetype><displayname>Diary</displayname><C:supported-calendar-component-set>"
            "<C:comp name=\"VEVENT\"/></C:supported-calendar-component-set></prop>"
            "<status>HTTP/1.1 200 OK</status></propstat></response></multistatus>");
    });
    CalDavClient client(accountOf(stub.url(u"/ann/"_s)));
    const qm::sync::CalendarInfo created = client.createCalendar(stub.url(u"/ann/"_s), u"Diary"_s);
    ASSERT_EQ(mkcalendars.size(), 2);
    EXPECT_TRUE(mkcalendars[0].contains("VEVENT") && mkcalendars[0].contains("VJOURNAL"));
    EXPECT_TRUE(mkcalendars[1].contains("VEVENT") && !mkcalendars[1].contains("VJOURNAL"));
    EXPECT_TRUE(created.events);
    EXPECT_FALSE(created.journals);
    EXPECT_TRUE(created.url.path().startsWith(u"/ann/"_s));
    EXPECT_EQ(created.displayName, u"Diary"_s);
}

// The 507 status for the collection marks the answer as cut short: truncated is set, while the
// member in the same answer and the token t2 are still taken.
TEST(OtherServers, ASyncAnswerCutShortSaysSo)
{
    // A server may give part of the changes, with 507 for the calendar itself and a token to go on
    // from.
    const QByteArray xml = "<multistatus xmlns=\"DAV:\"><sync-token>t2</sync-token>" +
                           etagResponse("/cal/a.ics", "\"1\"") +
                           "<response><href>/cal/</href><status>HTTP/1.1 507 Insufficient "
                           "Storage</status></response></multistatus>";
    StubServer stub([&](const QByteArray&) { return multistatus(xml); });
    CalDavClient client(accountOf(stub.url(u"/cal/"_s)));
    const qm::sync::SyncChanges part = client.syncCollection(stub.url(u"/cal/"_s), u"t1"_s);
    EXPECT_TRUE(part.truncated);
    ASSERT_EQ(part.changed.size(), 1);
    EXPECT_EQ(part.changed.front().etag, u"\"1\""_s);
    EXPECT_EQ(part.token, u"t2"_s);
}

} // namespace
