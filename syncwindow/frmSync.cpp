// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncwindow/frmSync.h"

#include "common/Platform.h"
#include "credentials/PasswordStore.h"
#include "store/Connection.h"
#include "store/StoreError.h"
#include "sync/CalDavClient.h"
#include "sync/DavFailure.h"
#include "sync/TrustedCertificates.h"
#include "syncstate/SyncState.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace qm::syncwindow
{
namespace
{

// The name of the calendar made for the diary.
const QString kNewCalendarName = u"Quillmere"_s;
// The longest one request of the dialog may take.
constexpr int kRequestTimeoutMs = 20000;

// Only these three host spellings count as this machine, compared in lower case; any other
// loopback address or a name that resolves here is treated as another machine, so mayConnect asks
// before plain http to it.
bool isThisMachine(const QUrl& url)
{
    const QString host = url.host().toLower();
    return host == u"127.0.0.1"_s || host == u"::1"_s || host == u"localhost"_s;
}

// A default DavLimits with only the time bound changed to kRequestTimeoutMs, 20 seconds; every
// other limit keeps its default.
sync::DavLimits dialogLimits()
{
    sync::DavLimits limits;
    limits.timeoutMs = kRequestTimeoutMs;
    return limits;
}

// A failure of a request made aside, carried back to the dialog's thread.
struct Failed {
    // The message shown to the user in the status line and the message box.
    QString text;
    // Empty when the failure was not a DavFailure, so it never matches UntrustedCertificate.
    std::optional<sync::DavFailure::Kind> kind;
    // The fingerprint the server offered, set only from a DavFailure; findCalendars asks the user
    // to trust it when it is new.
    QByteArray certificateSha256;
};

// Runs body and gives a thrown DavFailure or std::exception back as a Failed value, so the job on
// the worker thread never lets those leave it; nullopt means body ran through.
template <typename Body> std::optional<Failed> attempt(Body body)
{
    try {
        body();
    } catch (const sync::DavFailure& failure) {
        return Failed{failure.text(), failure.kind(), failure.certificateSha256()};
    } catch (const std::exception& error) {
        // what() is read as text in the local 8-bit encoding.
        return Failed{QString::fromLocal8Bit(error.what()), std::nullopt, {}};
    }
    return std::nullopt;
}

} // namespace

// Builds the controls and fills them from the account stored in the diary, if any. The password
// field is never filled: password() falls back to the keychain instead.
frmSync::frmSync(QString diaryPath, QWidget* parent)
    : QDialog(parent), m_diaryPath(std::move(diaryPath))
{
    setObjectName(u"frmSync"_s);
    setWindowTitle(tr("Sync"));

    txtServer = new QLineEdit(this);
    txtServer->setObjectName(u"txtServer"_s);
    txtServer->setPlaceholderText(tr("https://calendar.example.org/dav/"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(u"txtUser"_s);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(u"txtPassword"_s);
    txtPassword->setEchoMode(QLineEdit::Password);
    btnFindCalendars = new QPushButton(tr("&Find calendars"), this);
    btnFindCalendars->setObjectName(u"btnFindCalendars"_s);
    lstCalendars = new QListWidget(this);
    lstCalendars->setObjectName(u"lstCalendars"_s);
    lblJournals = new QLabel(this);
    lblJournals->setObjectName(u"lblJournals"_s);
    lblJournals->setWordWrap(true);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Enabled only while the diary has an account, by updateButtons.
    btnStopSyncing = buttons->addButton(tr("S&top syncing"), QDialogButtonBox::DestructiveRole);
    btnStopSyncing->setObjectName(u"btnStopSyncing"_s);

    auto* form = new QFormLayout;
    form->addRow(tr("&Server address:"), txtServer);
    form->addRow(tr("&User name:"), txtUser);
    form->addRow(tr("&Password:"), txtPassword);
    auto* find = new QHBoxLayout;
    find->addStretch(1);
    find->addWidget(btnFindCalendars);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(find);
    // This label is the layout's item 2, after the form and the row of the find button; the buddy
    // cast below reads it by that index, so nothing may be added before it.
    layout->addWidget(new QLabel(tr("&Calendar:"), this));
    layout->addWidget(lstCalendars, 1);
    layout->addWidget(lblJournals);
    layout->addWidget(lblStatus);
    layout->addWidget(buttons);
    // The label's mnemonic leads to the list.
    static_cast<QLabel*>(layout->itemAt(2)->widget())->setBuddy(lstCalendars);

    try {
        auto file = store::Connection::open(m_diaryPath, {true, false});
        // account() gives nothing for a diary without the sync tables, so such a file opens with
        // empty fields and no account.
        if (const auto account = syncstate::SyncState(*file).account()) {
            m_hasAccount = true;
            // The stored server and user are the keychain's key for the password; password() and
            // storeAccount compare the fields against them.
            m_storedServer = account->serverUrl;
            m_storedUser = account->userName;
            txtServer->setText(account->serverUrl);
            txtUser->setText(account->userName);
            txtPassword->setPlaceholderText(tr("(kept in the keychain)"));
            lblStatus->setText(tr("Synced with the calendar \"%1\".").arg(account->calendarName));
        }
    } catch (const store::StoreError& error) {
        // A diary that cannot be read still opens the dialog, without an account, with the reason
        // in the status line.
        lblStatus->setText(error.text());
    }

    connect(btnFindCalendars, &QPushButton::clicked, this, &frmSync::findCalendars);
    connect(btnOK, &QPushButton::clicked, this, &frmSync::accept);
    connect(btnCancel, &QPushButton::clicked, this, &frmSync::reject);
    connect(btnStopSyncing, &QPushButton::clicked, this, &frmSync::stopSyncing);
    connect(lstCalendars, &QListWidget::currentRowChanged, this, &frmSync::choiceChanged);
    // Calendars found at one server are no choice for another.
    connect(txtServer, &QLineEdit::textEdited, this, [this] {
        m_found.clear();
        lstCalendars->clear();
        updateButtons();
    });
    // Starts with OK disabled, since the list is empty, and Stop syncing enabled only when an
    // account was read.
    updateButtons();
    resize(sizeHint().expandedTo(QSize(420, 360)));
}

frmSync::~frmSync() = default;

QUrl frmSync::serverUrl() const
{
    const QUrl url = QUrl::fromUserInput(txtServer->text().trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return {};
    // An address never carries the user's name or password: those go their own way.
    QUrl plain = url.adjusted(QUrl::RemoveUserInfo);
    if (plain.path().isEmpty())
        plain.setPath(u"/"_s);
    return plain;
}

// A typed password always wins. Otherwise the keychain is read only when server and user still
// match the stored account; a failed read gives an empty string, which callers treat as no
// password.
QString frmSync::password() const
{
    if (!txtPassword->text().isEmpty())
        return txtPassword->text();
    // The account as it was: its password is in the keychain.
    if (m_hasAccount && serverUrl().toString() == m_storedServer &&
        txtUser->text().trimmed() == m_storedUser)
        return credentials::PasswordStore::read(m_storedServer, m_storedUser).value_or(QString());
    return {};
}

// https, this machine, or plain http confirmed before pass without a question; anything else asks,
// with No as the default.
bool frmSync::mayConnect(const QUrl& server)
{
    if (server.scheme().toLower() != u"http"_s || isThisMachine(server) ||
        sync::TrustedCertificates::plainHttpConfirmed(server))
        return true;
    // The answer is remembered for storeAccount, which keeps a Yes in the settings; a later No
    // overwrites an earlier Yes.
    m_plainHttpConfirmed =
        platform().MsgBox(
            tr("%1 is reached over plain http, without encryption: whoever is on the way can "
               "read the diary's items. The password is never sent that way, so the server may "
               "refuse the account.\n\nConnect to it anyway?")
                .arg(sync::TrustedCertificates::serverKey(server)),
            kMbYesNoQuestion, tr("Unencrypted Connection"), kAnswerNo) == kAnswerYes;
    return m_plainHttpConfirmed;
}

// The job runs on its own thread, so it must not touch widgets; the callers' lambdas only fill
// local variables, read after this returns.
void frmSync::runAside(const std::function<void()>& job)
{
    m_busy = true;
    updateButtons();
    platform().setScreenPointer(kPointerHourglass);
    QThread* thread = QThread::create(job);
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Repaints and timers go on while user input waits; m_busy keeps the slots that still run from
    // starting a second request.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished may come before the thread has fully ended; wait makes the delete below come after
    // it.
    thread->wait();
    delete thread;
    platform().setScreenPointer(kPointerArrow);
    m_busy = false;
    updateButtons();
}

// Checks the fields, asks about plain http if needed, then discovers the calendars and their homes
// on a worker thread and lists those that hold events.
void frmSync::findCalendars()
{
    if (m_busy)
        return;
    const QUrl server = serverUrl();
    const QString title = tr("Find Calendars");
    if (server.isEmpty()) {
        platform().MsgBox(tr("Enter the address of the calendar server, beginning with https:// "
                             "(or http:// for this computer)."),
                          kMbOkStop, title);
        return;
    }
    const QString pw = password();
    if (txtUser->text().trimmed().isEmpty() || pw.isEmpty()) {
        platform().MsgBox(tr("Enter your user name and password for the calendar server."),
                          kMbOkStop, title);
        return;
    }
    if (!mayConnect(server))
        return;
    // The certificate stored for this server is the one trusted first; plain http counts as
    // allowed when confirmed just now or earlier.
    sync::DavAccount account{
        server, txtUser->text().trimmed(), pw, sync::TrustedCertificates::fingerprint(server),
        m_plainHttpConfirmed || sync::TrustedCertificates::plainHttpConfirmed(server)};
    // A certificate trusted earlier in this dialog takes the place of the stored one.
    if (!m_trusted.isEmpty())
        account.trustedCertificateSha256 = m_trusted;

    lblStatus->setText(tr("Looking for calendars at %1…").arg(server.host()));
    QList<sync::CalendarInfo> calendars;
    QList<QUrl> homes;
    std::optional<Failed> failed;
    // Discovery runs again only after the user trusts a new certificate. It stops on success, on
    // any other failure, on No, or when the server offers the fingerprint already tried, so the
    // loop cannot ask forever.
    for (;;) {
        runAside([&] {
            failed = attempt([&] {
                sync::CalDavClient client(account, dialogLimits());
                calendars = client.discover();
                homes = client.calendarHomes();
            });
        });
        if (failed && failed->kind == sync::DavFailure::Kind::UntrustedCertificate &&
            !failed->certificateSha256.isEmpty() &&
            failed->certificateSha256 != account.trustedCertificateSha256) {
            const bool trusted =
                platform().MsgBox(
                    tr("The certificate of %1 is not trusted by this computer. Trust it only when "
                       "its fingerprint is the one your server's administrator gave you:\n\n"
                       "SHA-256: %2\n\nTrust this certificate for this server?")
                        .arg(sync::TrustedCertificates::serverKey(server),
                             sync::TrustedCertificates::readable(failed->certificateSha256)),
                    kMbYesNoQuestion, tr("Untrusted Certificate"), kAnswerNo) == kAnswerYes;
            if (trusted) {
                m_trusted = failed->certificateSha256;
                account.trustedCertificateSha256 = m_trusted;
                continue;
            }
        }
        break;
    }
    // The list is cleared either way, so a failed search leaves no choice behind; m_homes and
    // m_foundFor keep the last successful search.
    m_found.clear();
    lstCalendars->clear();
    if (failed) {
        lblStatus->setText(failed->text);
        platform().MsgBox(tr("No calendars could be found: %1").arg(failed->text), kMbOkStop,
                          title);
        updateButtons();
        return;
    }
    m_homes = homes;
    m_foundFor = server;
    // m_found's rows match the list's rows one to one; the create row, if any, follows them at
    // index m_found.size(). With two calendars holding events and one holding only journals,
    // m_found has 2 rows and the create row is row 2.
    for (const sync::CalendarInfo& calendar : calendars) {
        if (!calendar.events)
            continue;
        const QString name =
            calendar.displayName.isEmpty() ? calendar.url.fileName() : calendar.displayName;
        m_found.append({calendar.url, name, calendar.journals});
        auto* item = new QListWidgetItem(
            calendar.journals ? name : tr("%1 (appointments only)").arg(name), lstCalendars);
        item->setToolTip(calendar.url.toString());
    }
    // Offered only when discovery found a calendar home, because storeAccount makes the calendar
    // in the first one.
    if (!m_homes.isEmpty())
        new QListWidgetItem(tr("Create a calendar named \"%1\"").arg(kNewCalendarName),
                            lstCalendars);
    lblStatus->setText(calendars.isEmpty() ? tr("The server holds no calendar for you yet.")
                                           : tr("Choose the calendar to keep this diary in."));
    // Choosing the first row fires currentRowChanged, which fills the journals note and enables
    // OK.
    if (lstCalendars->count() > 0)
        lstCalendars->setCurrentRow(0);
    updateButtons();
}

// The note shows only for a found calendar that takes no journals; the create row, at
// m_found.size(), shows none.
void frmSync::choiceChanged()
{
    const int row = lstCalendars->currentRow();
    const bool notesStay = row >= 0 && row < m_found.size() && !m_found[row].journals;
    lblJournals->setText(
        notesStay ? tr("Notes and categories stay in this diary; appointments are synced.")
                  : QString());
    updateButtons();
}

// While a request runs, every button is disabled; OK also needs a chosen row, Stop syncing a
// stored account.
void frmSync::updateButtons()
{
    btnFindCalendars->setEnabled(!m_busy);
    btnOK->setEnabled(!m_busy && lstCalendars->currentRow() >= 0);
    btnCancel->setEnabled(!m_busy);
    btnStopSyncing->setEnabled(!m_busy && m_hasAccount);
}

// The list is used only for the server it was found at, compared after serverUrl's normalizing.
// The order matters: the calendar is chosen or made first, the password is written to the
// keychain, and only then are trust, plain http and the diary written; any failure returns false
// with the dialog still open.
bool frmSync::storeAccount()
{
    const QString title = tr("Sync");
    const QUrl server = serverUrl();
    const int row = lstCalendars->currentRow();
    if (m_busy || server.isEmpty() || server != m_foundFor || row < 0)
        return false;
    const QString user = txtUser->text().trimmed();
    const QString pw = password();
    if (pw.isEmpty()) {
        platform().MsgBox(tr("Enter your password for the calendar server."), kMbOkStop, title);
        return false;
    }
    Found chosen;
    // Rows below m_found.size() are found calendars; the only other row is the create row.
    if (row < m_found.size()) {
        chosen = m_found[row];
    } else {
        // The same order of certificates as in findCalendars: one trusted in this dialog, else the
        // stored one.
        sync::DavAccount account{server, user, pw, m_trusted,
                                 m_plainHttpConfirmed ||
                                     sync::TrustedCertificates::plainHttpConfirmed(server)};
        if (account.trustedCertificateSha256.isEmpty())
            account.trustedCertificateSha256 = sync::TrustedCertificates::fingerprint(server);
        sync::CalendarInfo made;
        std::optional<Failed> failed;
        runAside([&] {
            failed = attempt([&] {
                sync::CalDavClient client(account, dialogLimits());
                // m_homes is not empty here: the create row exists only when the last successful
                // search found a home.
                made = client.createCalendar(m_homes.front(), kNewCalendarName);
            });
        });
        if (failed) {
            platform().MsgBox(tr("The calendar could not be made: %1").arg(failed->text), kMbOkStop,
                              title);
            return false;
        }
        // A server that names no display name gives the calendar kNewCalendarName.
        chosen = {made.url, made.displayName.isEmpty() ? kNewCalendarName : made.displayName,
                  made.journals};
    }

    credentials::PasswordStore::Failure keychain;
    if (!credentials::PasswordStore::write(server.toString(), user, pw, &keychain)) {
        platform().MsgBox(tr("The password could not be kept in the keychain, so the diary "
                             "cannot sync: %1")
                              .arg(keychain.reason),
                          kMbOkStop, title);
        return false;
    }
    // Trust and the plain http answer reach the settings only now, after the keychain write;
    // Cancel keeps neither.
    if (!m_trusted.isEmpty())
        sync::TrustedCertificates::trust(server, m_trusted);
    if (m_plainHttpConfirmed)
        sync::TrustedCertificates::confirmPlainHttp(server);

    try {
        auto file = store::Connection::open(m_diaryPath, {});
        syncstate::SyncState state(*file);
        syncstate::SyncAccount account;
        account.serverUrl = server.toString();
        account.userName = user;
        account.calendarUrl = chosen.url.toString();
        account.calendarName = chosen.name;
        account.takesJournals = chosen.journals;
        // Reading the old account and storing the new one share one transaction. The same calendar
        // keeps its token, last run and result, so the next run goes on from there; for another
        // calendar, setAccount drops the token and every item's state.
        file->write([&] {
            if (const auto before = state.account();
                before && before->calendarUrl == account.calendarUrl) {
                account.syncToken = before->syncToken;
                account.lastRun = before->lastRun;
                account.lastResult = before->lastResult;
            }
            state.setAccount(account);
        });
    } catch (const store::StoreError& error) {
        platform().MsgBox(tr("The account could not be stored in the diary: %1").arg(error.text()),
                          kMbOkStop, title);
        return false;
    }
    // The password of an account the diary no longer has is not kept.
    if (m_hasAccount && (m_storedServer != server.toString() || m_storedUser != user))
        credentials::PasswordStore::remove(m_storedServer, m_storedUser);
    // The dialog now takes this account as the stored one, so a later comparison uses it.
    m_hasAccount = true;
    m_storedServer = server.toString();
    m_storedUser = user;
    Q_EMIT accountChanged();
    return true;
}

// Reached by OK; the dialog closes only when storeAccount kept everything, and otherwise stays
// open for another try.
void frmSync::accept()
{
    if (m_busy)
        return;
    if (lstCalendars->currentRow() < 0) {
        platform().MsgBox(tr("Find the calendars of the server and choose one first."), kMbOkStop,
                          tr("Sync"));
        return;
    }
    if (storeAccount())
        QDialog::accept();
}

// Cancel, Escape and the close box all come here.
void frmSync::reject()
{
    // The close box waits for a request under way, as Cancel does.
    if (!m_busy)
        QDialog::reject();
}

// Asks first, with No as the default. The account leaves the diary in one transaction, and the
// password leaves the keychain only after that write succeeded; the dialog then closes as
// accepted.
void frmSync::stopSyncing()
{
    if (m_busy || !m_hasAccount)
        return;
    const QString title = tr("Stop Syncing");
    if (platform().MsgBox(tr("Stop syncing this diary? The diary keeps everything it holds, and "
                             "the calendar on the server stays as it is."),
                          kMbYesNoQuestion, title, kAnswerNo) != kAnswerYes)
        return;
    try {
        auto file = store::Connection::open(m_diaryPath, {});
        syncstate::SyncState state(*file);
        file->write([&] { state.removeAccount(); });
    } catch (const store::StoreError& error) {
        platform().MsgBox(
            tr("The account could not be removed from the diary: %1").arg(error.text()), kMbOkStop,
            title);
        return;
    }
    credentials::PasswordStore::remove(m_storedServer, m_storedUser);
    m_hasAccount = false;
    Q_EMIT accountChanged();
    QDialog::accept();
}

} // namespace qm::syncwindow
