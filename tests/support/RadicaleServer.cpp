// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RadicaleServer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace qm::test
{

namespace
{

// Starting the interpreter and the server takes about a second; a busy machine may take longer.
constexpr int kStartMs = 30000;
// A port found free may be taken by another program before the server binds it.
constexpr int kStartAttempts = 3;

// Port 0 lets the system pick a free port. The probe closes when it returns, so the port can be
// taken before radicale binds it, which is why the constructor retries.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The file is truncated first. The result is false if it cannot be opened or if fewer bytes are
// written than the text holds.
bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

} // namespace

// The password is "pw-" plus 16 hex characters of a fresh UUID. The certificate is made once,
// before the loop, and reused on every attempt. Each attempt picks a new port and rewrites the
// files, since the port is written into the configuration. If every attempt fails, m_running stays
// false and m_failure holds the last attempt's reason.
RadicaleServer::RadicaleServer(Options options)
    : m_options(options), m_password(u"pw-"_s + QUuid::createUuid().toString(QUuid::Id128).left(16))
{
    if (!installed()) {
        m_failure = QString::fromLatin1(kNotInstalled);
        return;
    }
    if (m_options.tls && !makeCertificate())
        return;
    for (int attempt = 0; attempt < kStartAttempts && !m_running; ++attempt) {
        m_port = freePort();
        if (m_port == 0) {
            m_failure = u"no free port on 127.0.0.1"_s;
            return;
        }
        if (!writeFiles())
            return;
        m_running = start();
    }
}

RadicaleServer::~RadicaleServer()
{
    stop();
}

bool RadicaleServer::installed()
{
    return !QStandardPaths::findExecutable(u"radicale"_s).isEmpty();
}

QUrl RadicaleServer::rootUrl() const
{
    return QUrl(u"%1://127.0.0.1:%2/"_s.arg(m_options.tls ? u"https"_s : u"http"_s).arg(m_port));
}

QUrl RadicaleServer::homeUrl() const
{
    return rootUrl().resolved(QUrl(user() + u'/'));
}

// openssl makes a P-256 key with no passphrase (-nodes), so radicale can read it without a prompt.
// The certificate is valid for 2 days. The IP subjectAltName lets clients that check the host
// accept 127.0.0.1. Both files go in the scratch folder.
bool RadicaleServer::makeCertificate()
{
    if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty()) {
        m_failure = u"openssl is not installed"_s;
        return false;
    }
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s,
                   m_dir.file(u"key.pem"_s), u"-out"_s, m_dir.file(u"cert.pem"_s)});
    if (!openssl.waitForFinished(kStartMs) || openssl.exitCode() != 0) {
        m_failure = u"openssl made no certificate: "_s +
                    QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_dir.file(u"cert.pem"_s));
    if (certificates.size() != 1) {
        m_failure = u"the certificate openssl made cannot be read"_s;
        return false;
    }
    // The SHA-256 of the certificate's DER bytes is stored in hex, so a test can pin that exact
    // certificate.
    m_certificateSha256 = certificates.front().digest(QCryptographicHash::Sha256).toHex();
    return true;
}

bool RadicaleServer::writeFiles()
{
    // The htpasswd settings read the users file written below in plain text. delay = 0 stops
    // failed logins from being slowed, and owner_only limits each user to their own collections.
    QString config = u"[server]\n"
                     "hosts = 127.0.0.1:%1\n"
                     "max_connections = 8\n"_s.arg(m_port);
    if (m_options.tls)
        config += u"ssl = True\ncertificate = %1\nkey = %2\n"_s.arg(m_dir.file(u"cert.pem"_s),
                                                                    m_dir.file(u"key.pem"_s));
    config += u"[auth]\n"
              "type = htpasswd\n"
              "htpasswd_filename = %1\n"
              "htpasswd_encryption = plain\n"
              "delay = 0\n"
              "[rights]\n"
              "type = owner_only\n"
              "[storage]\n"
              "filesystem_folder = %2\n"
              "[web]\n"
              "type = none\n"
              "[logging]\n"
              "level = warning\n"
              "mask_passwords = True\n"_s.arg(m_dir.file(u"users"_s), m_dir.file(u"storage"_s));
    // The users file holds one line of the form ann:pw-<hex>.
    if (!writeText(m_dir.file(u"users"_s), u"%1:%2\n"_s.arg(user(), m_password)) ||
        !writeText(m_dir.file(u"config"_s), config)) {
        m_failure = u"the server's files cannot be written"_s;
        return false;
    }
    return true;
}

// Any process from an earlier failed attempt is stopped first. Merged channels let readAll() below
// include radicale's error output in the failure message.
bool RadicaleServer::start()
{
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Only the scratch folder's configuration: neither /etc/radicale nor the user's own.
    m_process->start(u"radicale"_s, {u"--config"_s, m_dir.file(u"config"_s)});
    if (!m_process->waitForStarted(kStartMs)) {
        m_failure = u"radicale cannot be started"_s;
        return false;
    }
    // It answers once it accepts a connection on its port; it ends at once when the port is
    // taken.
    auto accepts = [this] {
        if (m_process->state() != QProcess::Running)
            return true;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        return socket.waitForConnected(200);
    };
    const bool answered = QTest::qWaitFor(accepts, kStartMs);
    if (!answered || m_process->state() != QProcess::Running) {
        m_failure = u"radicale did not answer on port %1: "_s.arg(m_port) +
                    QString::fromLocal8Bit(m_process->readAll());
        stop();
        return false;
    }
    // A reason left by an earlier failed attempt is cleared once the server answers.
    m_failure.clear();
    return true;
}

// The server is asked to terminate and is killed if it has not ended within 5 s. This is used both
// by start() and by the destructor, and it leaves m_running false.
void RadicaleServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
    m_running = false;
}

} // namespace qm::test
