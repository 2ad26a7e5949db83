// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target over the reading of a calendar server's answers: the input is one whole HTTP
// answer (status line, headers, an empty line, the body), as the seed corpus holds them. Its
// status line, ETag and Location headers and its body go through the same functions the CalDAV
// client uses, and each href of a multistatus is checked against a calendar, so that no network
// is needed.
#include "sync/DavAnswer.h"

#include <QByteArray>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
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
        }
    } catch (const qm::sync::MalformedAnswer&) {
        // Refused whole, as the client does.
    }
    return 0;
}
