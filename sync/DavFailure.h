// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace qm::sync
{

// A request to the calendar server that could not be done. The text is for the user: it names the
// server's host and never the password, the user's name or a whole URL.
class DavFailure : public std::runtime_error
{
public:
    enum class Kind {
        // The account's address is not used: plain http to another machine without the user's
        // agreement, or a scheme other than http and https. Nothing was sent.
        Unsafe,
        Network,        // no connection, or it broke
        Timeout,        // no whole answer in time
        Authentication, // the server did not take the user's name and password (401)
        // The server's certificate is not trusted by the system nor by the account;
        // certificateSha256() is its fingerprint, for the user to check and trust.
        UntrustedCertificate,
        TokenRejected,   // the sync token is no longer valid: list the ETags instead
        ChangedOnServer, // 412: the resource changed (or came into being) since its ETag
        Server,          // 5xx
        Refused,         // any other status that is not success
        BadAnswer,       // malformed, too large, of the wrong kind, or redirected elsewhere
    };

    DavFailure(Kind kind, const QString& text, int httpStatus = 0,
               const QByteArray& certificateSha256 = {})
        : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text),
          m_httpStatus(httpStatus), m_certificateSha256(certificateSha256)
    {
    }

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    int httpStatus() const { return m_httpStatus; }
    // Lower-case hex, for UntrustedCertificate.
    const QByteArray& certificateSha256() const { return m_certificateSha256; }

private:
    Kind m_kind;
    QString m_text;
    int m_httpStatus;
    QByteArray m_certificateSha256;
};

} // namespace qm::sync
