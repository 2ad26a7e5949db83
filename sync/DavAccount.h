// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qm::sync
{

// Where a diary's calendar lives and who the user is there. url is a server's root or a calendar's
// own address. The password is sent only in a request's Authorization header, over TLS or to this
// machine; it is never put in a URL, a log or an error message.
struct DavAccount {
    QUrl url;
    QString user;
    QString password;
    // A certificate the user chose to trust for this server although the system does not: its
    // SHA-256 in hex (colons and case do not matter); empty for none.
    QByteArray trustedCertificateSha256;
    // The user agreed to plain http to a server that is not this machine. The password is still
    // sent only over an encrypted connection.
    bool plainHttpConfirmed = false;
};

} // namespace qm::sync
