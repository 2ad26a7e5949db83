// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace qm::test
{

// A plain forwarder of bytes on 127.0.0.1 between an HTTP client and a server on this machine,
// which notes every request that passes: its verb, its path, its Depth header and its body. It
// lives on the thread of the client, whose blocking calls run the events it needs.
//
// beforeForward, when set, is called with each whole request before its bytes go on, so a test
// can change what the server holds between what a client saw and what it sends next; when it
// says false, the connection is cut instead, as a network that fails midway would.
class CountingProxy : public QObject
{
public:
    struct Request {
        QByteArray verb;
        QByteArray path;
        QByteArray depth;
        QByteArray body;
        // The kind of REPORT: "sync-collection", "calendar-multiget" or what else its body asks.
        QByteArray report() const;
    };

    explicit CountingProxy(quint16 serverPort);
    ~CountingProxy() override;

    quint16 port() const { return m_server.serverPort(); }
    const QList<Request>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }
    // The requests of that verb (and, for a REPORT, of that kind).
    int count(const QByteArray& verb, const QByteArray& report = {}) const;

    std::function<bool(const Request&)> beforeForward;

private:
    struct Link;
    void accept();
    void fromClient(Link& link);

    QTcpServer m_server;
    quint16 m_serverPort;
    QList<Link*> m_links;
    QList<Request> m_requests;
};

} // namespace qm::test
