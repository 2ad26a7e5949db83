// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/CalendarInfo.h"
#include "sync/DavAccount.h"
#include "sync/DavLimits.h"
#include "sync/DavResource.h"
#include "sync/MemberEtag.h"
#include "sync/Multistatus.h"
#include "sync/SyncChanges.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace qm::sync
{

// The CalDAV requests of a two-way sync with one account's calendar server (RFC 4918, RFC 4791,
// RFC 6578), over QtNetwork.
//
// Every call blocks: it sends its request and runs a local event loop until the whole answer is
// in, the time limit is over, or the answer grew past its bound. The client is meant for a worker
// thread or a windowless command, never for the window's thread, which it would hold up for as
// long as the server takes. A client belongs to the thread that made it.
//
// Each call throws DavFailure when it cannot be done; no call gives part of an answer.
//
// What is sent and to whom:
//  - Only to the account's server (the scheme, host and port of its url), whatever URL a call is
//    given; otherwise DavFailure::Unsafe before any connection.
//  - https, or plain http only to this machine (127.0.0.1, ::1, localhost) or when the account's
//    plainHttpConfirmed is set; otherwise DavFailure::Unsafe before any connection.
//  - The certificate of an https server is checked against the system's; one it does not trust
//    is refused with its SHA-256 fingerprint, unless that fingerprint is the account's trusted
//    one and the server is the account's own (same host and port).
//  - The user's name and password go only in a Basic Authorization header, over TLS or to this
//    machine.
//  - Redirects are followed only to the same scheme, host and port, at most DavLimits'
//    maxRedirects times.
//  - An href of an answer that does not lie inside the calendar asked about is left out.
class CalDavClient
{
public:
    explicit CalDavClient(DavAccount account, DavLimits limits = {});
    ~CalDavClient();
    CalDavClient(const CalDavClient&) = delete;
    CalDavClient& operator=(const CalDavClient&) = delete;

    // The calendars of the account. From a calendar's own address, that calendar alone;
    // otherwise from the server's root through /.well-known/caldav, the user's principal and its
    // calendar home, whose calendar collections are listed.
    QList<CalendarInfo> discover();
    // The calendar homes the last discover() found the calendars in, where new ones are made;
    // none when the account's address was a calendar's own.
    const QList<QUrl>& calendarHomes() const { return m_homes; }

    // A new calendar collection in home (a calendar home found by discovery), for events and
    // journal entries, with a name of its own made here; returns it as the server describes it.
    // A server that refuses a calendar of both kinds is asked once for one of events alone: the
    // result's journals then says false.
    CalendarInfo createCalendar(const QUrl& home, const QString& displayName);

    // What changed in calendar since token (empty for everything it holds). Throws
    // DavFailure::TokenRejected when the server no longer knows the token; listEtags is the way
    // on then.
    SyncChanges syncCollection(const QUrl& calendar, const QString& token);

    // Every member of calendar with its ETag (one PROPFIND of depth 1).
    QList<MemberEtag> listEtags(const QUrl& calendar);

    // The resources of calendar named by hrefs, in requests of at most DavLimits' multigetBatch
    // hrefs each. A resource that is no longer there is missing from the result; an href outside
    // the calendar is not asked for.
    QList<DavResource> multiget(const QUrl& calendar, const QStringList& hrefs);

    // Stores body (a whole VCALENDAR) at href in calendar: a new resource when ifMatchEtag is
    // nothing (If-None-Match: *), else only when the resource still has that ETag (If-Match).
    // Returns the new ETag, empty when the server gives none (or a weak one). Throws
    // DavFailure::ChangedOnServer when the condition does not hold.
    QString put(const QUrl& calendar, const QString& href, const QByteArray& body,
                const std::optional<QString>& ifMatchEtag);

    // Deletes href in calendar when it still has etag; one that is already gone counts as deleted.
    // Throws DavFailure::ChangedOnServer when it has another ETag.
    void remove(const QUrl& calendar, const QString& href, const QString& etag);

    // The href of the resource of an item of calendar named by its UID: the calendar's path,
    // the UID percent-encoded, ".ics". A UID with a slash or a backslash is named by its SHA-256
    // instead ("uid-<hex>.ics"), so that every href made here names a member of the calendar.
    static QString hrefForUid(const QUrl& calendar, const QString& uid);

private:
    struct Answer;
    struct Header;
    Answer send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                const QList<Header>& headers);
    Answer propfind(const QUrl& url, int depth, const QByteArray& body);
    Multistatus readMultistatus(const Answer& answer) const;
    [[noreturn]] void failOnStatus(const Answer& answer) const;
    [[noreturn]] void failBadAnswer(const QString& why) const;
    std::optional<CalendarInfo> describeCalendar(const QUrl& url);
    QList<CalendarInfo> calendarsOfHome(const QUrl& home);
    void checkSafe(const QUrl& url) const;
    QString host() const;

    DavAccount m_account;
    DavLimits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QList<QUrl> m_homes;
};

} // namespace qm::sync
