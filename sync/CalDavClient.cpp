// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/CalDavClient.h"

#include "sync/DavAnswer.h"
#include "sync/DavFailure.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUuid>
#include <QXmlStreamWriter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qm::sync
{

// A raw header name and value, set on the request exactly as given.
struct CalDavClient::Header {
    QByteArray name;
    QByteArray value;
};

// The parts of a reply that send keeps after the reply object is deleted.
struct CalDavClient::Answer {
    int status = 0;
    QString reason;
    QByteArray body;
    QByteArray contentType;
    QByteArray etag;
    QUrl url; // where the answer came from, after redirects
};

namespace
{

const QString kDav = u"DAV:"_s;
const QString kCalDav = u"urn:ietf:params:xml:ns:caldav"_s;

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "AB:CD ef" becomes "abcdef". A trusted fingerprint written in any usual notation then compares
// equal to the lower-case hex that toHex produces.
QByteArray normalizedFingerprint(const QByteArray& hex)
{
    QByteArray result;
    for (char c : hex)
        if (c != ':' && c != ' ')
            result.append(static_cast<char>(QChar::toLower(static_cast<char16_t>(c))));
    return result;
}

// A request body written with the DAV and CalDAV prefixes.
class DavBody
{
public:
    // Both namespaces are declared on the root, so every element is written with the prefix d: or
    // c:. m_bytes is declared before m_writer, so the buffer exists before the writer is pointed
    // at it.
    DavBody(const QString& ns, const QString& root) : m_writer(&m_bytes)
    {
        m_writer.writeStartDocument();
        m_writer.writeNamespace(kDav, u"d"_s);
        m_writer.writeNamespace(kCalDav, u"c"_s);
        m_writer.writeStartElement(ns, root);
    }
    QXmlStreamWriter& writer() { return m_writer; }
    void empty(const QString& ns, const QString& name) { m_writer.writeEmptyElement(ns, name); }
    void open(const QString& ns, const QString& name) { m_writer.writeStartElement(ns, name); }
    void close() { m_writer.writeEndElement(); }
    QByteArray finish()
    {
        // writeEndDocument closes every element still open, including the root.
        m_writer.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

// This produces a propfind element holding a prop element with one empty element for each
// requested property.
QByteArray propfindBody(std::initializer_list<std::pair<QString, QString>> properties)
{
    DavBody body(kDav, u"propfind"_s);
    body.open(kDav, u"prop"_s);
    for (const auto& [ns, name] : properties)
        body.empty(ns, name);
    body.close();
    return body.finish();
}

const QByteArray& calendarProperties()
{
    // The body is built once, on first use, and shared by describeCalendar, calendarsOfHome and
    // discover.
    static const QByteArray body = propfindBody({{kDav, u"resourcetype"_s},
                                                 {kDav, u"displayname"_s},
                                                 {kCalDav, u"supported-calendar-component-set"_s},
                                                 {kDav, u"supported-report-set"_s},
                                                 {kDav, u"current-user-principal"_s},
                                                 {kCalDav, u"calendar-home-set"_s}});
    return body;
}

QByteArray mkcalendarBody(const QString& displayName, const QStringList& components)
{
    DavBody body(kCalDav, u"mkcalendar"_s);
    body.open(kDav, u"set"_s);
    body.open(kDav, u"prop"_s);
    body.writer().writeTextElement(kDav, u"displayname"_s, displayName);
    body.open(kCalDav, u"supported-calendar-component-set"_s);
    for (const QString& component : components) {
        body.open(kCalDav, u"comp"_s);
        body.writer().writeAttribute(u"name"_s, component);
        body.close();
    }
    // Three closes end the component set, prop and set, in that order. finish then closes the
    // mkcalendar root.
    body.close();
    body.close();
    body.close();
    return body.finish();
}

CalendarInfo calendarOf(const QUrl& url, const Multistatus::Response& response)
{
    CalendarInfo info;
    info.url = url;
    info.displayName = response.displayName;
    // Without a component set from the server, events and journals keep CalendarInfo's defaults.
    if (response.hasComponentSet) {
        info.events = response.components.contains(u"VEVENT"_s);
        info.journals = response.components.contains(u"VJOURNAL"_s);
    }
    info.syncCollection = response.syncCollection;
    return info;
}

// "/cal/work" becomes "/cal/work/". Without the slash, resolving "x.ics" against the address gives
// "/cal/x.ics", outside the calendar.
QUrl asCollection(QUrl url)
{
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

bool isRedirect(int status)
{
    // 304 and 305 are not followed: they are returned to the caller like any other status.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

CalDavClient::CalDavClient(DavAccount account, DavLimits limits)
    : m_account(std::move(account)), m_limits(limits),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    // A name and password typed into the address are never sent from there.
    m_account.url.setUserInfo(QString());
    m_account.url.setFragment(QString());
    // Nothing is remembered between requests: each carries its own credentials.
    m_network->setCookieJar(nullptr);
    // Together with the missing cookie jar, this keeps HSTS state from being stored between
    // requests.
    m_network->setStrictTransportSecurityEnabled(false);
}

CalDavClient::~CalDavClient() = default;

QString CalDavClient::host() const
{
    return m_account.url.host();
}

void CalDavClient::checkSafe(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s))
        throw DavFailure(DavFailure::Kind::Unsafe,
                         QCoreApplication::translate(
                             "Sync", "The calendar address is not an http or https address."));
    if (scheme == u"http"_s && !isLoopback(url) && !m_account.plainHttpConfirmed)
        throw DavFailure(DavFailure::Kind::Unsafe,
                         QCoreApplication::translate(
                             "Sync",
                             "The calendar server %1 would be reached without encryption (http). "
                             "Use https, or confirm that an unencrypted connection is wanted.")
                             .arg(url.host()));
    // The user's name and password are for the account's server alone.
    if (url.scheme() != m_account.url.scheme() || url.host() != m_account.url.host() ||
        url.port(-1) != m_account.url.port(-1))
        throw DavFailure(DavFailure::Kind::Unsafe,
                         QCoreApplication::translate(
                             "Sync", "The calendar %1 is not on the account's server %2.")
                             .arg(url.host(), host()));
}

void CalDavClient::failBadAnswer(const QString& why) const
{
    // This always throws, so a call to it ends its caller.
    throw DavFailure(DavFailure::Kind::BadAnswer,
                     QCoreApplication::translate(
                         "Sync", "The calendar server %1 sent an answer that cannot be used: %2.")
                         .arg(host(), why));
}

void CalDavClient::failOnStatus(const Answer& answer) const
{
    const int status = answer.status;
    // This forms the status line, for example "404 Not Found". An empty reason leaves just "404"
    // after trimming.
    const QString line = u"%1 %2"_s.arg(status).arg(answer.reason).trimmed();
    if (status == 401) {
        // send attaches credentials only over https or to loopback, so a 401 received over plain
        // http means the password was never sent.
        const bool sent = answer.url.scheme() == u"https"_s || isLoopback(answer.url);
        throw DavFailure(
            DavFailure::Kind::Authentication,
            sent ? QCoreApplication::translate(
                       "Sync", "The calendar server %1 did not accept the user name and "
                               "password.")
                       .arg(host())
                 : QCoreApplication::translate(
                       "Sync", "The calendar server %1 asks for a password, which is sent only "
                               "over an encrypted connection (https).")
                       .arg(host()),
            status);
    }
    if (status == 412)
        throw DavFailure(DavFailure::Kind::ChangedOnServer,
                         QCoreApplication::translate(
                             "Sync", "The item was changed on the calendar server %1 meanwhile.")
                             .arg(host()),
                         status);
    if (status >= 500)
        throw DavFailure(DavFailure::Kind::Server,
                         QCoreApplication::translate("Sync", "The calendar server %1 failed (%2).")
                             .arg(host(), line),
                         status);
    // Every status not caught above, such as an unfollowed 3xx or any 4xx other than 401 and 412,
    // counts as a refusal.
    throw DavFailure(
        DavFailure::Kind::Refused,
        QCoreApplication::translate("Sync", "The calendar server %1 refused the request (%2).")
            .arg(host(), line),
        status);
}

CalDavClient::Answer CalDavClient::send(const QByteArray& verb, const QUrl& url,
                                        const QByteArray& body, const QList<Header>& headers)
{
    QUrl target = url;
    // The credentials go in the Authorization header alone.
    target.setUserInfo(QString());
    // Each pass of the loop sends one request. A redirect starts the next pass with the new
    // target.
    for (int redirects = 0;; ++redirects) {
        // Every hop is checked, so a redirect must pass the same scheme, host and port rules as
        // the first address.
        checkSafe(target);
        QNetworkRequest request(target);
        // Redirects are handled manually, so Qt never follows one without the checks below.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setRawHeader("User-Agent", "Quillmere");
        // Caller headers are set after User-Agent, so they can replace it.
        for (const Header& header : headers)
            request.setRawHeader(header.name, header.value);
        // The password goes only over https or to loopback. Over a confirmed plain http link to
        // another host, nothing is sent.
        if (target.scheme() == u"https"_s || isLoopback(target)) {
            const QByteArray credentials =
                (m_account.user + u':' + m_account.password).toUtf8().toBase64();
            request.setRawHeader("Authorization", "Basic " + credentials);
        }

        QNetworkReply* reply = m_network->sendCustomRequest(request, verb, body);
        Answer answer;
        bool timedOut = false;
        bool tooLarge = false;
        QByteArray untrustedSha256;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // The timer bounds the whole exchange, not the gap between bytes. Using reply as the
        // context keeps the lambda from running after the reply is deleted.
        QObject::connect(&timer, &QTimer::timeout, reply, [&] {
            timedOut = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            if (tooLarge)
                return;
            // The size is checked before reading, so the body never exceeds maxAnswerBytes. For
            // example, with 10 bytes of room left and 20 bytes waiting, the reply is aborted.
            if (answer.body.size() + reply->bytesAvailable() > m_limits.maxAnswerBytes) {
                tooLarge = true;
                reply->abort();
                return;
            }
            answer.body += reply->readAll();
        });
        QObject::connect(
            reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
                const QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
                const QByteArray sha256 = certificate.digest(QCryptographicHash::Sha256).toHex();
                // The default port 443 is filled in on both sides, so a URL with no port and one
                // with ":443" match.
                const bool accountsServer = reply->url().host() == m_account.url.host() &&
                                            reply->url().port(443) == m_account.url.port(443);
                const QByteArray trusted =
                    normalizedFingerprint(m_account.trustedCertificateSha256);
                // Errors are ignored only when the server's SHA-256 equals the fingerprint the
                // user trusted. Otherwise the fingerprint is kept, so the failure below can show
                // it.
                if (!certificate.isNull() && accountsServer && !trusted.isEmpty() &&
                    sha256 == trusted)
                    reply->ignoreSslErrors(errors);
                else
                    untrustedSha256 = sha256;
            });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(m_limits.timeoutMs);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();
        // Bytes still buffered after finishing are read under the same size limit.
        if (!tooLarge && reply->bytesAvailable() > 0) {
            if (answer.body.size() + reply->bytesAvailable() > m_limits.maxAnswerBytes)
                tooLarge = true;
            else
                answer.body += reply->readAll();
        }
        // With no HTTP answer at all, such as a refused connection or an abort, the attribute is
        // invalid and the status reads 0.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The server's own words for its status are shown only when they are a short line of
        // plain text.
        answer.reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().left(80);
        // The reason, already cut to 80 characters, is kept only if every character is printable
        // ASCII.
        if (!std::all_of(answer.reason.cbegin(), answer.reason.cend(),
                         [](QChar c) { return c >= u' ' && c <= u'~'; }))
            answer.reason.clear();
        answer.contentType = reply->rawHeader("Content-Type");
        answer.etag = reply->rawHeader("ETag");
        // The URL is the hop that actually answered. failOnStatus and discover rely on it to judge
        // credentials and resolve relative hrefs.
        answer.url = target;
        const QByteArray location = reply->rawHeader("Location");
        const QNetworkReply::NetworkError error = reply->error();
        // The reply goes now, not at some later turn of an event loop the caller may never run.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        delete reply;

        // Aborting also sets a network error and leaves status 0. Testing size, then timeout, then
        // certificate, before status 0 therefore gives the specific message.
        if (tooLarge)
            failBadAnswer(QCoreApplication::translate("Sync", "it is larger than %1")
                              .arg(QLocale::c().formattedDataSize(m_limits.maxAnswerBytes)));
        if (timedOut)
            throw DavFailure(DavFailure::Kind::Timeout,
                             QCoreApplication::translate(
                                 "Sync", "The calendar server %1 did not answer within %2 seconds.")
                                 .arg(host(), QString::number((m_limits.timeoutMs + 999) / 1000)));
        // The fingerprint travels with the failure, so a caller can offer it to the user for
        // trust.
        if (!untrustedSha256.isEmpty())
            throw DavFailure(DavFailure::Kind::UntrustedCertificate,
                             QCoreApplication::translate(
                                 "Sync",
                                 "The certificate of the calendar server %1 is not trusted. Its "
                                 "SHA-256 fingerprint is %2.")
                                 .arg(host(), QString::fromLatin1(untrustedSha256)),
                             0, untrustedSha256);
        if (answer.status == 0) {
            QString text;
            switch (error) {
            case QNetworkReply::ConnectionRefusedError:
                text = QCoreApplication::translate(
                    "Sync", "The calendar server %1 refused the connection.");
                break;
            case QNetworkReply::HostNotFoundError:
                text =
                    QCoreApplication::translate("Sync", "The calendar server %1 cannot be found.");
                break;
            case QNetworkReply::SslHandshakeFailedError:
                text = QCoreApplication::translate(
                    "Sync", "The calendar server %1 could not set up an encrypted connection.");
                break;
            case QNetworkReply::RemoteHostClosedError:
                text = QCoreApplication::translate("Sync",
                                                   "The calendar server %1 closed the connection.");
                break;
            default:
                text = QCoreApplication::translate("Sync",
                                                   "The calendar server %1 cannot be reached.");
                break;
            }
            throw DavFailure(DavFailure::Kind::Network, text.arg(target.host()));
        }
        // Any status that is not a redirect, including an error, goes back to the caller to judge.
        if (!isRedirect(answer.status))
            return answer;
        const std::optional<QUrl> next = redirectTarget(target, location);
        // If redirectTarget gives no next address, the call ends with a bad answer.
        if (!next)
            failBadAnswer(
                QCoreApplication::translate("Sync", "it sends the request to another server"));
        // At most maxRedirects redirects are followed. With 3, the fourth redirect answer fails,
        // after four requests.
        if (redirects >= m_limits.maxRedirects)
            failBadAnswer(
                QCoreApplication::translate("Sync", "it redirects the request too often"));
        target = *next;
    }
}

Multistatus CalDavClient::readMultistatus(const Answer& answer) const
{
    // A 2xx other than 207, such as a plain web page's 200, is not a multistatus. Any other
    // non-207 status is reported through failOnStatus.
    if (answer.status >= 200 && answer.status < 300 && answer.status != 207)
        failBadAnswer(QCoreApplication::translate("Sync", "it is not a WebDAV answer"));
    if (answer.status != 207)
        failOnStatus(answer);
    const QByteArray type = answer.contentType.toLower();
    // An empty Content-Type is accepted. Any declared type must mention xml, as text/xml or
    // application/xml do.
    if (!type.isEmpty() && !type.contains("xml"))
        failBadAnswer(QCoreApplication::translate("Sync", "it is not a WebDAV answer"));
    try {
        // Depth and element-count limits bound the parsing. A MalformedAnswer becomes a BadAnswer
        // failure with the parser's text.
        return parseMultistatus(answer.body, {m_limits.maxXmlDepth, m_limits.maxXmlElements});
    } catch (const MalformedAnswer& malformed) {
        failBadAnswer(QString::fromLatin1(malformed.what()));
    }
}

CalDavClient::Answer CalDavClient::propfind(const QUrl& url, int depth, const QByteArray& body)
{
    // Depth 0 asks about the resource alone, and Depth 1 also asks about its direct members.
    return send(
        "PROPFIND", url, body,
        {{"Depth", QByteArray::number(depth)}, {"Content-Type", "application/xml; charset=utf-8"}});
}

std::optional<CalendarInfo> CalDavClient::describeCalendar(const QUrl& url)
{
    const Multistatus answer = readMultistatus(propfind(url, 0, calendarProperties()));
    // The first response flagged as a calendar is taken, and it is described under the address
    // that was asked.
    for (const Multistatus::Response& response : answer.responses)
        if (response.calendar)
            return calendarOf(url, response);
    return std::nullopt;
}

QList<CalendarInfo> CalDavClient::calendarsOfHome(const QUrl& home)
{
    const Multistatus answer = readMultistatus(propfind(home, 1, calendarProperties()));
    QList<CalendarInfo> calendars;
    for (const Multistatus::Response& response : answer.responses) {
        if (!response.calendar)
            continue;
        // Hrefs that memberUrl rejects are skipped. Each kept one is given a trailing slash as a
        // collection.
        if (const std::optional<QUrl> url = memberUrl(home, response.href))
            calendars.append(calendarOf(asCollection(*url), response));
    }
    return calendars;
}

QList<CalendarInfo> CalDavClient::discover()
{
    const QUrl start = m_account.url.path().isEmpty()
                           ? m_account.url.adjusted(QUrl::RemoveQuery).resolved(QUrl(u"/"_s))
                           : m_account.url;
    checkSafe(start);
    // m_homes is cleared so it lists only the homes found by this discovery, and only those on the
    // same server.
    m_homes.clear();
    auto sameServer = [&](const QUrl& url) {
        return url.scheme() == start.scheme() && url.host() == start.host() &&
               url.port(-1) == start.port(-1) && url.userInfo().isEmpty();
    };

    // From the root the server is asked where the user's calendars are (RFC 6764).
    Answer first;
    if (start.path() == u"/"_s) {
        // A server without the well-known address, or one that sends it to another server, is
        // asked at its root instead.
        try {
            first =
                propfind(start.resolved(QUrl(u"/.well-known/caldav"_s)), 0, calendarProperties());
        } catch (const DavFailure& failure) {
            // Only BadAnswer is absorbed here, such as a redirect off the server or too many
            // redirects. Network, certificate and password failures still end discovery.
            if (failure.kind() != DavFailure::Kind::BadAnswer)
                throw;
        }
        // Any status other than 207, including the 0 left by an absorbed failure or a 404, falls
        // back to asking the root.
        if (first.status != 207)
            first = propfind(start, 0, calendarProperties());
    } else {
        first = propfind(start, 0, calendarProperties());
    }
    const Multistatus described = readMultistatus(first);
    QString principal;
    QStringList homes;
    for (const Multistatus::Response& response : described.responses) {
        // If the starting address is itself a calendar, that one calendar is the whole result, and
        // no home is recorded.
        if (response.calendar)
            return {calendarOf(asCollection(first.url), response)};
        // Only the first principal and the first non-empty list of homes across the responses are
        // used.
        if (principal.isEmpty())
            principal = response.principal;
        if (homes.isEmpty())
            homes = response.calendarHomes;
    }
    if (homes.isEmpty() && !principal.isEmpty()) {
        // The principal is resolved against the hop that answered, so a relative href is read
        // correctly after a redirect.
        const QUrl principalUrl = first.url.resolved(QUrl(principal));
        if (!sameServer(principalUrl))
            failBadAnswer(
                QCoreApplication::translate("Sync", "it names a principal on another server"));
        const Answer answer = propfind(principalUrl, 0, calendarProperties());
        for (const Multistatus::Response& response : readMultistatus(answer).responses)
            if (homes.isEmpty())
                homes = response.calendarHomes;
    }
    if (homes.isEmpty())
        failBadAnswer(
            QCoreApplication::translate("Sync", "it names no calendar home for the user"));
    QList<CalendarInfo> calendars;
    for (const QString& home : homes) {
        const QUrl homeUrl = asCollection(first.url.resolved(QUrl(home)));
        // A home on another server is skipped, not treated as a failure, so the user's credentials
        // never reach it.
        if (!sameServer(homeUrl))
            continue;
        m_homes.append(homeUrl);
        calendars += calendarsOfHome(homeUrl);
    }
    return calendars;
}

CalendarInfo CalDavClient::createCalendar(const QUrl& home, const QString& displayName)
{
    // The collection's name is made here; only the display name comes from the user, and it goes
    // into the body as XML text.
    const QUrl url = asCollection(home).resolved(
        QUrl(QUuid::createUuid().toString(QUuid::WithoutBraces) + u'/'));
    const QList<Header> headers = {{"Content-Type", "application/xml; charset=utf-8"}};
    Answer answer =
        send("MKCALENDAR", url, mkcalendarBody(displayName, {u"VEVENT"_s, u"VJOURNAL"_s}), headers);
    const int refused = answer.status;
    // On these refusals the request is repeated with events only. The second answer replaces the
    // first for every check below.
    if (refused == 400 || refused == 403 || refused == 409 || refused == 415)
        answer = send("MKCALENDAR", url, mkcalendarBody(displayName, {u"VEVENT"_s}), headers);
    // 200, 201 and 204 all count as success here.
    if (answer.status != 201 && answer.status != 200 && answer.status != 204)
        failOnStatus(answer);
    // The new calendar is read back, so the result reflects what the server actually made.
    if (std::optional<CalendarInfo> info = describeCalendar(url))
        return *info;
    failBadAnswer(QCoreApplication::translate("Sync", "the new calendar is not a calendar"));
}

SyncChanges CalDavClient::syncCollection(const QUrl& calendar, const QString& token)
{
    DavBody body(kDav, u"sync-collection"_s);
    // The token is the one kept from the last sync. Under RFC 6578, an empty token asks for every
    // member.
    body.writer().writeTextElement(kDav, u"sync-token"_s, token);
    body.writer().writeTextElement(kDav, u"sync-level"_s, u"1"_s);
    body.open(kDav, u"prop"_s);
    body.empty(kDav, u"getetag"_s);
    body.close();
    const QUrl collection = asCollection(calendar);
    const Answer answer =
        send("REPORT", collection, body.finish(),
             {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}});
    // Only these statuses, carrying the valid-sync-token condition, mean the caller must start
    // over. Any other such answer is handled by readMultistatus as a refusal.
    if (answer.status == 403 || answer.status == 409 || answer.status == 400) {
        if (davErrorConditions(answer.body).contains(u"{DAV:}valid-sync-token"_s))
            throw DavFailure(DavFailure::Kind::TokenRejected,
                             QCoreApplication::translate(
                                 "Sync",
                                 "The calendar server %1 no longer knows the state of the last "
                                 "sync.")
                                 .arg(host()),
                             answer.status);
    }
    const Multistatus changes = readMultistatus(answer);
    if (changes.syncToken.isEmpty())
        failBadAnswer(QCoreApplication::translate("Sync", "it gives no sync token"));
    SyncChanges result;
    result.token = changes.syncToken;
    for (const Multistatus::Response& response : changes.responses) {
        // An href that memberUrl rejects is either the collection itself or lies outside it.
        const std::optional<QUrl> member = memberUrl(collection, response.href);
        if (!member) {
            // The collection itself with 507: more changes than one answer holds.
            const QUrl self = collection.resolved(QUrl(response.href));
            // Truncated tells the caller to sync again with the new token to get the remaining
            // changes.
            if (response.status == 507 && asCollection(self) == collection)
                result.truncated = true;
            continue;
        }
        // Sub-collections are skipped, so only items are reported.
        if (member->path().endsWith(u'/'))
            continue;
        // A 404 marks a removed member. A member with status 0 and an etag is changed. Any other
        // response is ignored.
        if (response.status == 404)
            result.removed.append(response.href);
        else if (response.status == 0 && !response.etag.isEmpty())
            result.changed.append({response.href, response.etag});
    }
    return result;
}

QList<MemberEtag> CalDavClient::listEtags(const QUrl& calendar)
{
    const QUrl collection = asCollection(calendar);
    const Multistatus answer = readMultistatus(
        propfind(collection, 1, propfindBody({{kDav, u"resourcetype"_s}, {kDav, u"getetag"_s}})));
    QList<MemberEtag> members;
    for (const Multistatus::Response& response : answer.responses) {
        const std::optional<QUrl> member = memberUrl(collection, response.href);
        // The collection itself, sub-collections and members without an etag are all left out.
        if (!member || response.collection || member->path().endsWith(u'/') ||
            response.etag.isEmpty())
            continue;
        members.append({response.href, response.etag});
    }
    return members;
}

QList<DavResource> CalDavClient::multiget(const QUrl& calendar, const QStringList& hrefs)
{
    const QUrl collection = asCollection(calendar);
    QStringList inside;
    for (const QString& href : hrefs)
        if (memberUrl(collection, href))
            inside.append(href);
    QList<DavResource> resources;
    // Batches hold at least one href. For example, 250 hrefs in batches of 100 take three
    // requests: 100, 100 and 50.
    const int batch = std::max(1, m_limits.multigetBatch);
    for (qsizetype first = 0; first < inside.size(); first += batch) {
        DavBody body(kCalDav, u"calendar-multiget"_s);
        body.open(kDav, u"prop"_s);
        body.empty(kDav, u"getetag"_s);
        body.empty(kCalDav, u"calendar-data"_s);
        body.close();
        for (const QString& href : inside.mid(first, batch))
            body.writer().writeTextElement(kDav, u"href"_s, href);
        const Answer answer =
            send("REPORT", collection, body.finish(),
                 {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}});
        const Multistatus fetched = readMultistatus(answer);
        for (const Multistatus::Response& response : fetched.responses) {
            if (!memberUrl(collection, response.href) || response.status != 0 ||
                !response.hasCalendarData)
                continue;
            // One item that is not an iCalendar object fails the whole call, discarding the
            // batches already fetched.
            if (!response.calendarData.trimmed().startsWith("BEGIN:VCALENDAR"))
                failBadAnswer(QCoreApplication::translate(
                    "Sync", "a resource of it is not an iCalendar object"));
            resources.append({response.href, response.etag, response.calendarData});
        }
    }
    return resources;
}

QString CalDavClient::put(const QUrl& calendar, const QString& href, const QByteArray& body,
                          const std::optional<QString>& ifMatchEtag)
{
    const std::optional<QUrl> url = memberUrl(asCollection(calendar), href);
    if (!url)
        throw DavFailure(DavFailure::Kind::Unsafe,
                         QCoreApplication::translate(
                             "Sync", "An item's address lies outside the calendar on %1.")
                             .arg(host()));
    QList<Header> headers = {{"Content-Type", "text/calendar; charset=utf-8"}};
    // If-Match updates only the version the caller saw. If-None-Match "*" creates only where
    // nothing exists yet. A mismatch in either case comes back as 412, which becomes
    // ChangedOnServer.
    if (ifMatchEtag)
        headers.append(Header{"If-Match", ifMatchEtag->toLatin1()});
    else
        headers.append(Header{"If-None-Match", "*"});
    const Answer answer = send("PUT", *url, body, headers);
    if (answer.status != 200 && answer.status != 201 && answer.status != 204)
        failOnStatus(answer);
    const std::optional<QString> etag = parseEtag(answer.etag);
    // A missing or weak etag gives an empty result, so the caller has no etag to use for a later
    // If-Match.
    return etag && !isWeakEtag(*etag) ? *etag : QString();
}

void CalDavClient::remove(const QUrl& calendar, const QString& href, const QString& etag)
{
    const std::optional<QUrl> url = memberUrl(asCollection(calendar), href);
    if (!url)
        throw DavFailure(DavFailure::Kind::Unsafe,
                         QCoreApplication::translate(
                             "Sync", "An item's address lies outside the calendar on %1.")
                             .arg(host()));
    const Answer answer = send("DELETE", *url, {}, {{"If-Match", etag.toLatin1()}});
    // A 404 counts as done, since the item is already gone.
    if (answer.status == 200 || answer.status == 204 || answer.status == 404)
        return;
    failOnStatus(answer);
}

QString CalDavClient::hrefForUid(const QUrl& calendar, const QString& uid)
{
    // A slash in a UID would make a path below the calendar's members; such a UID gets a name
    // made from its hash instead.
    const QByteArray name =
        uid.contains(u'/') || uid.contains(u'\\')
            ? "uid-" + QCryptographicHash::hash(uid.toUtf8(), QCryptographicHash::Sha256).toHex()
            : QUrl::toPercentEncoding(uid);
    // For a calendar "/cal/work" and uid "a b", the result is "/cal/work/a%20b.ics". A uid with a
    // slash or backslash instead gives "uid-" followed by 64 hex digits and ".ics".
    return QString::fromLatin1(asCollection(calendar).path(QUrl::FullyEncoded).toLatin1() + name +
                               ".ics");
}

} // namespace qm::sync
