// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountingProxy.h"

#include <QRegularExpression>
#include <QTcpSocket>

namespace qm::test
{

// One client connection paired with the proxy's own connection to the server. The proxy owns both
// sockets and the Link itself until its destructor.
struct CountingProxy::Link {
    QTcpSocket* client = nullptr;
    QTcpSocket* server = nullptr;
    QByteArray pending; // what the client sent that is not a whole request yet
};

// Example: a body of <?xml version="1.0"?><C:calendar-multiget xmlns:C="..."> gives
// calendar-multiget, since the optional prefix and colon are skipped. A body with no matching
// element gives an empty array.
QByteArray CountingProxy::Request::report() const
{
    // The first element of the body after the XML declaration names the report.
    static const QRegularExpression first(
        QStringLiteral("<(?:[A-Za-z0-9_-]+:)?([A-Za-z-]+)[\\s>]"));
    const qsizetype start = body.indexOf("?>");
    const QString text = QString::fromUtf8(start >= 0 ? body.mid(start + 2) : body);
    const QRegularExpressionMatch match = first.match(text);
    return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray();
}

CountingProxy::CountingProxy(quint16 serverPort) : m_serverPort(serverPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CountingProxy::accept);
    // Port 0 lets the system pick a free port, which port() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

CountingProxy::~CountingProxy()
{
    // Aborting before deleting drops both connections at once, without waiting to flush.
    for (Link* link : m_links) {
        link->client->abort();
        link->server->abort();
        delete link->client;
        delete link->server;
        delete link;
    }
}

int CountingProxy::count(const QByteArray& verb, const QByteArray& report) const
{
    int n = 0;
    // An empty report counts every request of the verb; count("REPORT", "sync-collection") counts
    // only sync reports.
    for (const Request& request : m_requests)
        if (request.verb == verb && (report.isEmpty() || request.report() == report))
            ++n;
    return n;
}

void CountingProxy::accept()
{
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        // Taken from the QTcpServer's ownership, so that only the Link's owner deletes it, in the
        // destructor.
        client->setParent(nullptr);
        auto* link = new Link{client, new QTcpSocket, {}};
        m_links.append(link);
        // Bytes from the server go back to the client as they come, unparsed; only the client's
        // side is split into requests.
        connect(link->server, &QTcpSocket::readyRead, this,
                [link] { link->client->write(link->server->readAll()); });
        connect(link->server, &QTcpSocket::disconnected, this,
                [link] { link->client->disconnectFromHost(); });
        connect(link->client, &QTcpSocket::disconnected, this,
                [link] { link->server->disconnectFromHost(); });
        connect(client, &QTcpSocket::readyRead, this, [this, link] { fromClient(*link); });
        link->server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        link->server->waitForConnected(5000);
        // Bytes that came in before readyRead was connected would otherwise wait for a signal that
        // may never come.
        if (client->bytesAvailable() > 0)
            fromClient(*link);
    }
}

void CountingProxy::fromClient(Link& link)
{
    link.pending += link.client->readAll();
    // Whole requests go on one by one; a request's end is found by its Content-Length.
    for (;;) {
        // Example: with the head ending at index 100 and a Content-Length of 50, total is 100 + 4
        // + 50 = 154. With fewer bytes buffered, parsing waits for the next readyRead. A request
        // without Content-Length counts as having no body.
        const qsizetype headEnd = link.pending.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = link.pending.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
        Request request;
        request.verb = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // HTTP header names ignore case, hence the lowercase comparison.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "depth")
                request.depth = value;
        }
        const qsizetype total = headEnd + 4 + length;
        if (link.pending.size() < total)
            return;
        request.body = link.pending.mid(headEnd + 4, length);
        const QByteArray bytes = link.pending.left(total);
        // Removing the request before the next turn of the loop lets several requests sent
        // together be handled one by one.
        link.pending.remove(0, total);
        // The request is recorded even when beforeForward then cuts the connection, so counts
        // include requests that never reached the server.
        m_requests.append(request);
        if (beforeForward && !beforeForward(request)) {
            // Requests already buffered behind this one are dropped along with the connection.
            link.pending.clear();
            link.client->abort();
            link.server->abort();
            return;
        }
        link.server->write(bytes);
    }
}

} // namespace qm::test
