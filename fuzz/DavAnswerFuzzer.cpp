// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target over the reading of a calendar server's answers: the input is one whole HTTP
// answer (status line, headers, an empty line, the body), as the seed corpus holds them. Its
// status line, ETag and Location headers and its body go through the same functions the CalDAV
// client uses, each href of a multistatus is checked against a calendar, and each calendar body
// is read as the diary's side reads a resource (split by UID, hashed), so that no network is
// needed.
#include "sync/DavAnswer.h"
#include "syncstate/DiaryResources.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "dav fuzzer: %s\n", what);
    std::abort();
}

// A calendar resource as the sync reads one from the server: split by UID and hashed, as the
// diary's side does before it compares or applies it.
void readResource(const QByteArray& calendarData)
{
    const QList<qm::syncstate::DiaryResource> resources =
        qm::syncstate::splitByUid(calendarData, QDateTime());
    for (const qm::syncstate::DiaryResource& resource : resources)
        if (resource.hash != qm::syncstate::resourceHash(resource.body))
            fail("a resource whose hash changes when its text is read again");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An answer the network gives is a byte array of its own, ended by a zero as every owned
    // QByteArray is (libical reads a calendar up to it); raw data is not.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype headEnd = input.indexOf("\r\n\r\n");
    qsizetype bodyStart = headEnd + 4;
    if (headEnd < 0) {
        headEnd = input.indexOf("\n\n");
        bodyStart = headEnd + 2;
    }
    if (headEnd < 0) {
        headEnd = input.size();
        bodyStart = input.size();
    }
    const QList<QByteArray> head = input.left(headEnd).split('\n');
    const QByteArray body = input.mid(bodyStart);
    static const QUrl calendar(u"http://127.0.0.1:5232/ann/diary/"_s);

    qm::sync::statusCodeOfLine(QString::fromLatin1(head.front().trimmed()));
    for (const QByteArray& line : head) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1);
        if (name == "etag") {
            if (const std::optional<QString> etag = qm::sync::parseEtag(value))
                if (etag->isEmpty() || (!etag->endsWith(u'"')))
                    fail("an ETag without its closing quote");
        } else if (name == "location") {
            if (const std::optional<QUrl> target = qm::sync::redirectTarget(calendar, value))
                if (target->host() != calendar.host() || target->port() != calendar.port())
                    fail("a redirect to another server");
        }
    }

    // A body fetched alone (a GET) is a calendar resource as it stands.
    readResource(body);
    qm::sync::davErrorConditions(body);
    try {
        const qm::sync::Multistatus answer = qm::sync::parseMultistatus(body);
        for (const qm::sync::Multistatus::Response& response : answer.responses) {
            if (response.href.isEmpty())
                fail("a response without an href");
            if (const std::optional<QUrl> member = qm::sync::memberUrl(calendar, response.href))
                if (!member->path(QUrl::FullyDecoded).startsWith(calendar.path()) ||
                    member->host() != calendar.host())
                    fail("a member outside the calendar");
            qm::sync::parseEtag(response.etag.toLatin1());
            if (response.hasCalendarData)
                readResource(response.calendarData);
        }
    } catch (const qm::sync::MalformedAnswer&) {
        // Refused whole, as the client does.
    }
    return 0;
}
