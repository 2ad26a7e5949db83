// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/DiaryChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qm::instance
{

namespace
{

const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "ok\n";
// A line longer than this is no request of the program's.
constexpr qint64 kLongestLine = 64;

} // namespace

DiaryChannel::DiaryChannel(QObject* parent) : QObject(parent) {}

DiaryChannel::~DiaryChannel() = default;

QString DiaryChannel::serverName(const QString& diaryPath)
{
    // canonicalFilePath resolves links and "..", so two paths to one diary give one name; for a
    // file that does not exist it is empty, and so is the name.
    const QString canonical = QFileInfo(diaryPath).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    // Only the first 24 of the 64 hex digits of the SHA-256 hash are kept, which keeps the name
    // short; with user id 1000 the name is "quillmere-1000-" followed by those 24 digits.
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return u"quillmere-"_s + QString::number(::getuid()) + u'-' + QString::fromLatin1(hash);
}

bool DiaryChannel::askToComeForward(const QString& diaryPath, int timeoutMs)
{
    const QString name = serverName(diaryPath);
    if (name.isEmpty())
        return false;
    // A single deadline covers connecting, writing and reading, so timeoutMs bounds the whole
    // exchange rather than each step; each wait is given only the time that is left.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // A reply may come in pieces, so the loop waits until a whole line is buffered; the deadline
    // may run out between the pieces.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    // The answer must match byte for byte, newline included; anything else counts as no answer.
    return socket.readLine(kLongestLine) == kAnswer;
}

bool DiaryChannel::listen(const QString& diaryPath)
{
    // Any earlier server is closed first, so listen() may be called again for another diary.
    stop();
    const QString name = serverName(diaryPath);
    if (name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    // UserAccessOption lets only this user connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &DiaryChannel::answer);
    // listen() fails with AddressInUseError when a socket of this name is already there.
    if (m_server->listen(name))
        return true;
    // A socket left by a copy that ended without tidying up, or held by one that does not
    // answer: this copy, which has the diary open now, takes the name over.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError &&
        QLocalServer::removeServer(name) && m_server->listen(name))
        return true;
    // On failure m_server ends null, so isListening() is false.
    stop();
    return false;
}

void DiaryChannel::stop()
{
    if (!m_server)
        return;
    m_server->close();
    // The sockets taken from the server are its children, so they go with it.
    delete m_server;
    m_server = nullptr;
}

bool DiaryChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void DiaryChannel::answer()
{
    // One newConnection signal may stand for several connections, so all pending ones are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Nothing is done until a whole line has come; a peer that sends more than
            // kLongestLine bytes without a newline is cut off, so its buffer cannot grow.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestLine)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kLongestLine);
            // Only the exact request is answered; any other line drops the connection unanswered.
            if (line != kRequest) {
                socket->abort();
                return;
            }
            socket->write(kAnswer);
            // The answer is pushed out before the signal is emitted, so the asking copy hears it
            // while its deadline is still running.
            socket->flush();
            Q_EMIT comeForwardRequested();
        });
    }
}

} // namespace qm::instance
