// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DavAccount.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qm::sync
{

// What the user chose to trust about a calendar server that the system alone would refuse, kept
// in the program's settings per server (host and port), so that the window and the windowless
// sync agree: a certificate the system does not trust, by its SHA-256 fingerprint, and plain
// http to a machine other than this one. Nothing secret is kept here.
class TrustedCertificates
{
public:
    // "host:port" of a server address, the port filled in from the scheme when it names none.
    static QString serverKey(const QUrl& server);

    // The fingerprint trusted for the server (lower-case hex); empty for none.
    static QByteArray fingerprint(const QUrl& server);
    static void trust(const QUrl& server, const QByteArray& sha256);

    static bool plainHttpConfirmed(const QUrl& server);
    static void confirmPlainHttp(const QUrl& server);

    // Forgets both for the server.
    static void forget(const QUrl& server);

    // Fills in the account's trusted fingerprint and plain http agreement from the settings.
    static void applyTo(DavAccount& account);

    // A fingerprint for the user to compare: upper-case pairs joined by colons.
    static QString readable(const QByteArray& sha256);
};

} // namespace qm::sync
