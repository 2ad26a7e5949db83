// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a calendar server's answers from their bytes.
#include "sync/DavAnswer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qm::sync;

namespace
{

// statusCodeOfLine is expected to give the three-digit code after the protocol word, or 0 for
// anything else. Lines that give 0 are a code of two or four digits, letters in place of the code,
// a line without the protocol word, a line with no code, a code below 100 such as 099, and a null
// string. So 0 is the "no status" value that callers test against.
TEST(DavAnswer, StatusLines)
{
    // "HTTP/1.0 507" shows that the reason phrase may be missing and the protocol version may
    // differ; only the code itself matters.
    const std::pair<QString, int> cases[] = {
        {u"HTTP/1.1 200 OK"_s, 200},
        {u"HTTP/1.1 404 Not Found"_s, 404},
        {u"HTTP/1.0 507"_s, 507},
        {u"HTTP/1.1 20 OK"_s, 0},
        {u"HTTP/1.1 2000 OK"_s, 0},
        {u"HTTP/1.1 abc OK"_s, 0},
        {u"200 OK"_s, 0},
        {u"HTTP/1.1"_s, 0},
        {u"HTTP/1.1 099 Low"_s, 0},
        {QString(), 0},
    };
    for (const auto& [line, code] : cases)
        EXPECT_EQ(statusCodeOfLine(line), code) << line.toStdString();
}

// parseEtag trims spaces around the header and keeps the quotes, and a W/ prefix, in the value it
// returns. It gives nullopt for unquoted text, an unclosed quote, a quote or space inside the tag,
// a lone quote, an empty header, or W/ before unquoted text. The empty quoted tag "" is accepted.
TEST(DavAnswer, EtagsAreKeptWithTheirQuotesOrRefused)
{
    const std::pair<QByteArray, std::optional<QString>> cases[] = {
        {"\"abc\"", u"\"abc\""_s},  {"  \"a-1\"  ", u"\"a-1\""_s}, {"W/\"weak\"", u"W/\"weak\""_s},
        {"\"\"", u"\"\""_s},        {"abc", std::nullopt},         {"\"abc", std::nullopt},
        {"\"a\"b\"", std::nullopt}, {"\"a b\"", std::nullopt},     {"\"", std::nullopt},
        {"", std::nullopt},         {"W/abc", std::nullopt},
    };
    for (const auto& [header, etag] : cases)
        EXPECT_EQ(parseEtag(header), etag) << header.constData();
    // isWeakEtag is given values in the form parseEtag returns, with the W/ prefix kept.
    EXPECT_TRUE(isWeakEtag(u"W/\"x\""_s));
    EXPECT_FALSE(isWeakEtag(u"\"x\""_s));
}

// memberUrl accepts an href only when it names a resource strictly below the collection, with the
// same scheme, host and port, no user info and no query. A relative href such as "a.ics" is
// resolved against the collection. The collection itself, a sibling sharing the prefix, dot
// segments (plain or percent-encoded), an encoded slash, another host, scheme or port, and a
// scheme-relative href are all refused.
TEST(DavAnswer, MembersLieInsideTheirCollection)
{
    // The explicit port 8443 makes the href with the default https port count as another server.
    const QUrl calendar(u"https://dav.example.org:8443/ann/diary/"_s);
    const std::pair<QString, bool> cases[] = {
        {u"/ann/diary/a%40x.ics"_s, true},
        {u"a.ics"_s, true},
        {u"https://dav.example.org:8443/ann/diary/b.ics"_s, true},
        {u"/ann/diary/"_s, false}, // the collection itself
        {u"/ann/diary"_s, false},
        {u"/ann/diaryother/a.ics"_s, false}, // a sibling sharing the prefix
        {u"/ann/other/a.ics"_s, false},
        {u"/ann/diary/../other/a.ics"_s, false},
        {u"/ann/diary/%2e%2e/other/a.ics"_s, false},
        {u"/ann%2Fdiary/a.ics"_s, false},
        {u"/ann/diary/sub%2f..%2f..%2fother.ics"_s, false},
        {u"https://evil.example/ann/diary/a.ics"_s, false},
        {u"http://dav.example.org:8443/ann/diary/a.ics"_s, false},
        {u"https://dav.example.org/ann/diary/a.ics"_s, false},
        {u"https://u:p@dav.example.org:8443/ann/diary/a.ics"_s, false},
        {u"//evil.example/ann/diary/a.ics"_s, false},
        {u"/ann/diary/a.ics?x=1"_s, false},
        {QString(), false},
    };
    // Only whether a URL comes back is checked, not its value.
    for (const auto& [href, inside] : cases)
        EXPECT_EQ(memberUrl(calendar, href).has_value(), inside) << href.toStdString();
}

TEST(DavAnswer, RedirectsStayOnTheSameServer)
{
    const QUrl from(u"https://dav.example.org/.well-known/caldav"_s);
    EXPECT_EQ(redirectTarget(from, "/"), QUrl(u"https://dav.example.org/"_s));
    EXPECT_EQ(redirectTarget(from, "https://dav.example.org/dav/"),
              QUrl(u"https://dav.example.org/dav/"_s));
    // Another scheme, host or port, a scheme-relative Location, an empty Location and added
    // credentials all give no target.
    for (const QByteArray& location :
         {QByteArray("http://dav.example.org/"), QByteArray("https://other.example/"),
          QByteArray("https://dav.example.org:444/"), QByteArray("//other.example/"),
          QByteArray(""), QByteArray("https://user:pw@dav.example.org/")})
        EXPECT_FALSE(redirectTarget(from, location)) << location.constData();
}

// The answer mixes three shapes of response: one href with two propstats (properties with 200 and
// one with 404), one response naming two hrefs under a single status, and the collection itself
// with its resource type, component set and report set.
TEST(DavAnswer, MultistatusWithPropertiesAndRemovals)
{
    const QByteArray xml =
        "<?xml version='1.0' encoding='utf-8'?>\n"
        "<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:sync-token>tok-2</D:sync-token>"
        "<D:response><D:href>/c/a.ics</D:href>"
        "<D:propstat><D:prop><D:getetag>\"e1\"</D:getetag>"
        "<C:calendar-data>BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n</C:calendar-data></D:prop>"
        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "<D:propstat><D:prop><D:displayname/></D:prop>"
        "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>"
        "<D:response><D:href>/c/b.ics</D:href><D:href>/c/c.ics</D:href>"
        "<D:status>HTTP/1.1 404 Not Found</D:status></D:response>"
        "<D:response><D:href>/c/</D:href><D:propstat><D:prop>"
        "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>"
        "<C:supported-calendar-component-set><C:comp name=\"VEVENT\"/><C:comp name=\"vjournal\"/>"
        "</C:supported-calendar-component-set>"
        "<D:supported-report-set><D:supported-report><D:report><D:sync-collection/></D:report>"
        "</D:supported-report></D:supported-report-set>"
        "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "</D:multistatus>";
    const Multistatus answer = parseMultistatus(xml);
    EXPECT_EQ(answer.syncToken, u"tok-2"_s);
    // The count is four, not three, because a response with two hrefs becomes one entry per href,
    // each with that response's 404 status.
    ASSERT_EQ(answer.responses.size(), 4);
    EXPECT_EQ(answer.responses[0].href, u"/c/a.ics"_s);
    // A response that carries propstats and no status line gets status 0; the 404 propstat for
    // displayname does not become the status of the response.
    EXPECT_EQ(answer.responses[0].status, 0);
    EXPECT_EQ(answer.responses[0].etag, u"\"e1\""_s);
    EXPECT_TRUE(answer.responses[0].hasCalendarData);
    // The XML parser reads a line break as a line feed.
    EXPECT_EQ(answer.responses[0].calendarData, "BEGIN:VCALENDAR\nEND:VCALENDAR\n");
    EXPECT_EQ(answer.responses[1].href, u"/c/b.ics"_s);
    EXPECT_EQ(answer.responses[1].status, 404);
    EXPECT_EQ(answer.responses[2].href, u"/c/c.ics"_s);
    EXPECT_EQ(answer.responses[2].status, 404);
    EXPECT_TRUE(answer.responses[3].calendar && answer.responses[3].collection);
    // Component names come back in upper case, so "vjournal" is read as VJOURNAL.
    EXPECT_EQ(answer.responses[3].components, (QStringList{u"VEVENT"_s, u"VJOURNAL"_s}));
    // syncCollection comes from the sync-collection report listed in the supported-report-set.
    EXPECT_TRUE(answer.responses[3].syncCollection);
}

// For every one of these inputs, parseMultistatus must throw MalformedAnswer rather than return
// part of the answer.
TEST(DavAnswer, MalformedMultistatusIsRefusedWhole)
{
    const QByteArray good = "<multistatus xmlns=\"DAV:\"><response><href>/c/a.ics</href>"
                            "<status>HTTP/1.1 404 Not Found</status></response></multistatus>";
    EXPECT_EQ(parseMultistatus(good).responses.size(), 1);
    // Forty unclosed nested elements are put under the root element.
    QByteArray deep = "<multistatus xmlns=\"DAV:\">";
    for (int i = 0; i < 40; ++i)
        deep += "<x>";
    // The refused inputs are a cut-off document, an empty one, a root that is not multistatus, a
    // multistatus outside the DAV: namespace, a document whose DTD declares an entity, a response
    // with no href, an href with neither status nor propstat, an unreadable status line, and a
    // propstat without a status.
    const QByteArray cases[] = {
        good.left(good.size() - 10), // truncated
        "",
        "<error xmlns=\"DAV:\"/>",
        "<multistatus/>", // not in the DAV namespace
        "<!DOCTYPE m [<!ENTITY a \"aaaa\">]><multistatus xmlns=\"DAV:\">&a;</multistatus>",
        "<multistatus xmlns=\"DAV:\"><response><status>HTTP/1.1 200 OK</status></response>"
        "</multistatus>", // no href
        "<multistatus xmlns=\"DAV:\"><response><href>/a</href></response></multistatus>",
        "<multistatus xmlns=\"DAV:\"><response><href>/a</href><status>nonsense</status>"
        "</response></multistatus>",
        "<multistatus xmlns=\"DAV:\"><response><href>/a</href><propstat><prop/></propstat>"
        "</response></multistatus>",
        deep,
    };
    for (const QByteArray& xml : cases)
        EXPECT_THROW(parseMultistatus(xml), MalformedAnswer) << xml.constData();

    // XmlBounds can be passed to parseMultistatus. The good document has four elements
    // (multistatus, response, href, status), so a bound of 3 makes it fail.
    XmlBounds few;
    few.maxElements = 3;
    EXPECT_THROW(parseMultistatus(good, few), MalformedAnswer);
}

// davErrorConditions names each child of a DAV: error root as "{namespace}local-name". It gives an
// empty list for an unfinished document or for a body that is not XML.
TEST(DavAnswer, ErrorConditions)
{
    EXPECT_EQ(davErrorConditions("<?xml version='1.0'?><error xmlns=\"DAV:\"><valid-sync-token />"
                                 "</error>"),
              QStringList{u"{DAV:}valid-sync-token"_s});
    EXPECT_EQ(davErrorConditions("<D:error xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:"
                                 "caldav\"><C:supported-calendar-component/></D:error>"),
              QStringList{u"{urn:ietf:params:xml:ns:caldav}supported-calendar-component"_s});
    // An unclosed element empties the whole list; the condition already read is not returned.
    EXPECT_TRUE(davErrorConditions("<error xmlns=\"DAV:\"><valid-sync-token>").isEmpty());
    EXPECT_TRUE(davErrorConditions("Forbidden").isEmpty());
}

// The fuzzer's seeds are a server's real answers: each multistatus among them is read, and the
// sync answers give what the client takes from them.
TEST(DavAnswer, TheRealAnswersOfTheFuzzCorpusAreRead)
{
    // QM_DAV_CORPUS names the directory of captured answers, each a whole HTTP message in a .http
    // file.
    const QDir corpus(QStringLiteral(QM_DAV_CORPUS));
    int multistatuses = 0;
    for (const QString& name : corpus.entryList({u"*.http"_s}, QDir::Files)) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray answer = file.readAll();
        // The head ends at the first blank line. A file without one, or one that starts with it
        // (headEnd 0), fails the test.
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        ASSERT_GT(headEnd, 0) << name.toStdString();
        // The status line is taken as the bytes before the first carriage return.
        const int status = statusCodeOfLine(QString::fromLatin1(answer.left(answer.indexOf('\r'))));
        ASSERT_NE(status, 0) << name.toStdString();
        // Adding 4 skips the CR LF CR LF separator.
        const QByteArray body = answer.mid(headEnd + 4);
        // Bodies are picked by a plain text search, so a prefixed root such as "<D:multistatus" is
        // not counted. The total checked at the end must be 7.
        if (body.contains("<multistatus")) {
            ++multistatuses;
            EXPECT_NO_THROW(parseMultistatus(body)) << name.toStdString();
        }
        if (name == u"sync-removed.http"_s) {
            const Multistatus removed = parseMultistatus(body);
            EXPECT_FALSE(removed.syncToken.isEmpty());
            ASSERT_EQ(removed.responses.size(), 1);
            EXPECT_EQ(removed.responses.front().status, 404);
        }
        if (name == u"token-rejected.http"_s) {
            EXPECT_EQ(status, 403);
            EXPECT_EQ(davErrorConditions(body), QStringList{u"{DAV:}valid-sync-token"_s});
        }
    }
    // The count ties the test to the corpus: adding or removing a matching answer changes it.
    EXPECT_EQ(multistatuses, 7);
}

} // namespace
