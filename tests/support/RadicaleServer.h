// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <memory>

namespace qm::test
{

// A real CalDAV server for the tests of the sync layer: the distribution's radicale, started on
// 127.0.0.1 on a free port, with its storage, its configuration and its user file in a scratch
// folder of its own. It asks for a password (htpasswd, plain text) and lets each user reach only
// their own collections. With tls, it answers over TLS with a self-signed certificate made for
// 127.0.0.1 by openssl in the same folder. The server is stopped when the object goes.
//
// A test that needs it starts with
//   if (!RadicaleServer::installed()) GTEST_SKIP() << RadicaleServer::kNotInstalled;
// and then checks running(), whose failure() says what went wrong.
class RadicaleServer
{
public:
    static constexpr const char* kNotInstalled =
        "radicale is not installed (scripts/install-deps.sh installs it)";

    struct Options {
        bool tls = false;
    };

    RadicaleServer() : RadicaleServer(Options{}) {}
    explicit RadicaleServer(Options options);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    static bool installed();

    bool running() const { return m_running; }
    const QString& failure() const { return m_failure; }

    // http://127.0.0.1:port/ (https with tls).
    QUrl rootUrl() const;
    // The user's home, where their calendars are made: rootUrl()/user/.
    QUrl homeUrl() const;
    QString user() const { return QStringLiteral("ann"); }
    const QString& password() const { return m_password; }
    // The SHA-256 of the server's certificate in hex (empty without tls).
    const QByteArray& certificateSha256() const { return m_certificateSha256; }
    quint16 port() const { return m_port; }

private:
    bool makeCertificate();
    bool writeFiles();
    bool start();
    void stop();

    Options m_options;
    TempDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_password;
    QByteArray m_certificateSha256;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_failure;
};

} // namespace qm::test
