// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace qm::instance
{

// The local socket through which copies of the program started by one user on one machine find
// the copy that has a diary open. The socket's name is made from the user's id and a hash of the
// diary's canonical path, so that two names for one file meet, names stay short, and the path is
// not shown to anyone listing the sockets; only this user may connect to it.
//
// The exchange is one line each way: the new copy sends "raise", the copy with the diary answers
// "ok" and brings its window forward.
class DiaryChannel : public QObject
{
    Q_OBJECT
public:
    // How long a new copy waits for the copy with the diary, in milliseconds; a copy that does not
    // answer within it (hung, or of another user) counts as none.
    static constexpr int kAnswerMilliseconds = 1500;

    explicit DiaryChannel(QObject* parent = nullptr);
    ~DiaryChannel() override;

    // The socket's name for the diary; empty when the file does not exist.
    static QString serverName(const QString& diaryPath);

    // Asks the copy that has the diary open to come forward; true once it said it did. Blocks
    // for at most timeoutMs (the program asks before any window of its own exists).
    static bool askToComeForward(const QString& diaryPath, int timeoutMs = kAnswerMilliseconds);

    // Listens for copies started on the diary until stopped. The name is taken over from a copy
    // that left its socket behind or does not answer (the user chose to open the diary here as
    // well): the copy that opened the diary last answers. False when the socket could not be
    // made; the diary then opens all the same.
    bool listen(const QString& diaryPath);
    void stop();
    bool isListening() const;

Q_SIGNALS:
    // A copy started on this diary asked for its window.
    void comeForwardRequested();

private:
    void answer();

    QLocalServer* m_server = nullptr;
};

} // namespace qm::instance
