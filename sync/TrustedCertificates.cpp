// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/TrustedCertificates.h"

#include <QSettings>
#include <QStringList>
#include <cctype>

using namespace Qt::StringLiterals;

namespace qm::sync
{
namespace
{

// Settings group for trusted fingerprints. Each server's entry is stored under this group as
// group/serverKey.
const QString kCertificates = u"Sync/TrustedCertificates"_s;
// Settings group for the plain http agreements, with one boolean entry per server key under it.
const QString kPlainHttp = u"Sync/PlainHttpConfirmed"_s;

// A key of its own for each server: the settings file splits keys at slashes, never at the
// colon, but a host is kept to what a host name may hold.
QString settingsKey(const QString& group, const QUrl& server)
{
    // Percent-encoding makes sure that a slash or any other character a host cannot hold never
    // adds a level to the settings path. Letters, digits, '-', '.', '_', '~' and the excluded ':'
    // stay as they are, so "host.lan:8443" is used unchanged as the key.
    return group + u'/' +
           QString::fromLatin1(
               TrustedCertificates::serverKey(server).toUtf8().toPercentEncoding(":.-"));
}

// Keeps only the hex digits and lower-cases them, so "AB:cd 01" becomes "abcd01". A fingerprint
// typed with colons or in upper case is therefore stored and compared in the same form.
QByteArray normalised(const QByteArray& sha256)
{
    QByteArray hex;
    for (const char c : sha256)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex.append(char(std::tolower(static_cast<unsigned char>(c))));
    return hex;
}

} // namespace

QString TrustedCertificates::serverKey(const QUrl& server)
{
    const int defaultPort =
        server.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80;
    return server.host().toLower() + u':' + QString::number(server.port(defaultPort));
}

QByteArray TrustedCertificates::fingerprint(const QUrl& server)
{
    // A URL without a host gives no key, so it reads as "nothing trusted".
    if (server.host().isEmpty())
        return {};
    return normalised(QSettings().value(settingsKey(kCertificates, server)).toByteArray());
}

void TrustedCertificates::trust(const QUrl& server, const QByteArray& sha256)
{
    QSettings settings;
    settings.setValue(settingsKey(kCertificates, server), normalised(sha256));
}

bool TrustedCertificates::plainHttpConfirmed(const QUrl& server)
{
    if (server.host().isEmpty())
        return false;
    return QSettings().value(settingsKey(kPlainHttp, server), false).toBool();
}

void TrustedCertificates::confirmPlainHttp(const QUrl& server)
{
    QSettings settings;
    settings.setValue(settingsKey(kPlainHttp, server), true);
}

void TrustedCertificates::forget(const QUrl& server)
{
    QSettings settings;
    settings.remove(settingsKey(kCertificates, server));
    // Both entries are removed, so the next connection asks about the certificate and plain http
    // again.
    settings.remove(settingsKey(kPlainHttp, server));
}

void TrustedCertificates::applyTo(DavAccount& account)
{
    account.trustedCertificateSha256 = fingerprint(account.url);
    account.plainHttpConfirmed = plainHttpConfirmed(account.url);
}

QString TrustedCertificates::readable(const QByteArray& sha256)
{
    // Example: "abcd01" becomes "AB:CD:01". The i + 1 < size test takes only whole pairs, so a
    // lone last digit is not shown.
    const QByteArray hex = normalised(sha256).toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        pairs.append(QString::fromLatin1(hex.mid(i, 2)));
    return pairs.join(u':');
}

} // namespace qm::sync
