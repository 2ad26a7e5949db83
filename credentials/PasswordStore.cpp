// SPDX-License-Identifier: GPL-3.0-or-later
#include "credentials/PasswordStore.h"

#include <QEventLoop>
#include <QUrl>
#include <qt6keychain/keychain.h>

namespace qm::credentials
{
namespace
{

const QString kService = QStringLiteral("Quillmere");

// Runs a keychain job to its end. A job deletes itself only when told to, so one on the stack
// stays valid after its finished signal.
void run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    // Never a plain-text file in place of the keychain.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void tell(PasswordStore::Failure* failure, const QKeychain::Job& job)
{
    if (failure)
        failure->reason = job.errorString();
}

} // namespace

QString PasswordStore::entryKey(const QString& server, const QString& user)
{
    // The address without any user name or password it may carry, so that none lands in the
    // entry's name.
    const QUrl url(server);
    const QString address =
        url.isValid() ? url.adjusted(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash).toString()
                      : server;
    return user + QLatin1Char('@') + address;
}

std::optional<QString> PasswordStore::read(const QString& server, const QString& user,
                                           Failure* failure)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(entryKey(server, user));
    run(job);
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (job.error() != QKeychain::NoError) {
        tell(failure, job);
        return std::nullopt;
    }
    return job.textData();
}

bool PasswordStore::write(const QString& server, const QString& user, const QString& password,
                          Failure* failure)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(entryKey(server, user));
    job.setTextData(password);
    run(job);
    if (job.error() != QKeychain::NoError) {
        tell(failure, job);
        return false;
    }
    return true;
}

bool PasswordStore::remove(const QString& server, const QString& user, Failure* failure)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(entryKey(server, user));
    run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        tell(failure, job);
        return false;
    }
    return true;
}

} // namespace qm::credentials
