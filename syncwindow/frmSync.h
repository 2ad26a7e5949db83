// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qm::syncwindow
{

// The sync account of a diary: the calendar server's address, the user's name and password,
// "Find calendars" listing the calendars there that hold events (and whether they take journal
// entries), and the choice of one of them or of a new calendar named "Quillmere". OK keeps the
// account in the diary (without the password, in one transaction) and the password in the
// desktop's keychain; "Stop syncing" drops the diary's account.
//
// Whatever goes over the network runs on a thread of its own while the dialog waits, its
// controls disabled, under the busy pointer; each request is bounded in time. A certificate the
// system does not trust is shown by its fingerprint and used only when the user trusts it for
// that server; plain http to another machine only when the user agrees. Both are kept in the
// settings (sync/TrustedCertificates) when OK is pressed.
class frmSync : public QDialog
{
    Q_OBJECT
public:
    explicit frmSync(QString diaryPath, QWidget* parent = nullptr);
    ~frmSync() override;

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* btnFindCalendars = nullptr;
    QListWidget* lstCalendars = nullptr;
    QLabel* lblJournals = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnStopSyncing = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void findCalendars();
    // Keeps the account and the password; false (the user told why) when they could not be kept.
    bool storeAccount();
    void stopSyncing();

    void accept() override;
    void reject() override;

Q_SIGNALS:
    // The diary's account was stored or dropped.
    void accountChanged();

private:
    struct Found {
        QUrl url;
        QString name;
        bool journals = true;
    };
    // Runs job on a thread of its own and lets events run until it ends.
    void runAside(const std::function<void()>& job);
    QUrl serverUrl() const;
    QString password() const;
    // The server may be asked: plain http to another machine only when the user agrees.
    bool mayConnect(const QUrl& server);
    void choiceChanged();
    void updateButtons();

    QString m_diaryPath;
    bool m_hasAccount = false;
    QString m_storedServer;
    QString m_storedUser;
    QList<Found> m_found;
    QList<QUrl> m_homes;
    QUrl m_foundFor; // the server the list was found at
    QByteArray m_trusted;
    bool m_plainHttpConfirmed = false;
    bool m_busy = false;
};

} // namespace qm::syncwindow
