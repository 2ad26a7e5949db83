// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/frmMain.h"

#include "common/Forms.h"
#include "common/Platform.h"
#include "common/ProgramKeys.h"
#include "common/RecentDatabases.h"
#include "common/Twips.h"
#include "dbwindow/CreateCommand.h"
#include "dbwindow/FileRules.h"
#include "dbwindow/OpenCommand.h"
#include "dbwindow/Panel3D.h"
#include "dbwindow/Pictures.h"
#include "dbwindow/WindowFonts.h"
#include "options/frmOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

namespace
{

constexpr int kClientWidth = 9615;
constexpr int kClientHeight = 3030;

template <typename T> T* named(T* object, const QString& name)
{
    object->setObjectName(name);
    return object;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, Qt::Alignment align)
{
    auto* l = named(new QLabel(text, parent), name);
    // A typed folder is shown as it stands, never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// "&1 /home/me/DIARY.mdb": the number is the item's access key; an "&" of the path is shown as
// one. A long path keeps its beginning and its file name.
QString recentItemText(int number, const QString& path, bool gone)
{
    constexpr qsizetype kLongest = 60;
    QString shown = QDir::toNativeSeparators(path);
    if (shown.size() > kLongest) {
        const qsizetype tail = kLongest / 2;
        shown = shown.left(kLongest - tail - 1) + u'\u2026' + shown.right(tail);
    }
    shown.replace(u"&"_s, u"&&"_s);
    return u"&"_s + QString::number(number) + u' ' + shown +
           (gone ? u"  "_s + frmMain::tr("(missing)") : QString());
}

QToolButton* commandButton(QWidget* parent, const QString& name, const QString& caption,
                           const QIcon& icon)
{
    auto* b = named(new QToolButton(parent), name);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A click moves the focus to the button, so the field being left runs its lose-focus handler
    // before the button's own.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

frmMain::frmMain(QWidget* parent) : Form(parent)
{
    setWindowTitle(tr("Quillmere Create / Open Database Menu"));
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    layout->setMenuBar(menuBar);
    // The dark red is the window's own area; the menu bar keeps the desktop's colours.
    auto* client = named(new QWidget(this), u"client"_s);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(128, 0, 0));
    client->setPalette(pal);
    client->setMinimumSize(twips::toPixels(QSize(kClientWidth, kClientHeight)));
    layout->addWidget(client);
    buildControls(client);

    resize(twips::toPixelsX(kClientWidth),
           twips::toPixelsY(kClientHeight) + menuBar->sizeHint().height());
    // The final size now, so that the window is centred by the size it is shown with.
    layout->activate();
}

void frmMain::buildMenus()
{
    menuBar = named(new QMenuBar(this), u"menuBar"_s);
    mnuDataBase = named(menuBar->addMenu(tr("&Database")), u"mnuDataBase"_s);
    mnuCreate = named(mnuDataBase->addAction(tr("C&reate Database")), u"mnuCreate"_s);
    mnuSep = named(mnuDataBase->addSeparator(), u"mnuSep"_s);
    mnuOpen = named(mnuDataBase->addAction(tr("&Open Database")), u"mnuOpen"_s);
    mnuRecent = named(mnuDataBase->addMenu(tr("Recen&t")), u"mnuRecent"_s);
    mnuRecent->menuAction()->setObjectName(u"mnuRecent"_s);
    // The full path of an item is its tooltip.
    mnuRecent->setToolTipsVisible(true);
    mnuClose = named(mnuDataBase->addAction(tr("&Close Database")), u"mnuClose"_s);
    mnuSep3 = named(mnuDataBase->addSeparator(), u"mnuSep3"_s);
    mnuOptions = named(mnuDataBase->addAction(tr("O&ptions\u2026")), u"mnuOptions"_s);
    mnuHelp = named(menuBar->addMenu(tr("&Help")), u"mnuHelp"_s);
    mnuHelpfile = named(mnuHelp->addAction(tr("&Quillmere Help")), u"mnuHelpfile"_s);
    mnuSep2 = named(mnuHelp->addSeparator(), u"mnuSep2"_s);
    mnuAbout = named(mnuHelp->addAction(tr("&About")), u"mnuAbout"_s);
    mnuExit = named(menuBar->addMenu(tr("&Exit")), u"mnuExit"_s);
    mnuDone = named(mnuExit->addAction(tr("&Exit Quillmere")), u"mnuDone"_s);

    // The keys every desktop program has; Ctrl+N leads to the name of a new database.
    mnuCreate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuHelpfile->setShortcut(ProgramKeys::helpKey());
    mnuDone->setShortcut(ProgramKeys::exitKey());

    connect(mnuCreate, &QAction::triggered, this, &frmMain::mnuCreate_Click);
    connect(mnuOpen, &QAction::triggered, this, &frmMain::mnuOpen_Click);
    connect(mnuClose, &QAction::triggered, this, &frmMain::mnuClose_Click);
    connect(mnuOptions, &QAction::triggered, this, &frmMain::mnuOptions_Click);
    connect(mnuHelpfile, &QAction::triggered, this, &frmMain::mnuHelpfile_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
    connect(mnuDone, &QAction::triggered, this, &frmMain::mnuDone_Click);

    // A file deleted or opened elsewhere since the menu was last filled shows as it is now.
    connect(mnuDataBase, &QMenu::aboutToShow, this, &frmMain::refreshRecentMenu);
    refreshRecentMenu();
}

void frmMain::refreshRecentMenu()
{
    // The items go later, not at once: the one chosen may be the caller (a file taken off the
    // list).
    for (QAction* old : mnuRecent->actions()) {
        mnuRecent->removeAction(old);
        old->deleteLater();
    }
    mnuRecentFile.clear();
    const QStringList paths = RecentDatabases::list();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const bool gone = !QFileInfo(path).isFile();
        QAction* item = mnuRecent->addAction(recentItemText(int(i) + 1, path, gone));
        item->setObjectName(u"mnuRecentFile"_s + QString::number(i + 1));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i))));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setStatusTip(item->toolTip());
        if (gone) {
            // Set apart in italics rather than disabled: choosing it offers to take it off the
            // list.
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
        }
        connect(item, &QAction::triggered, this, [this, path] { mnuRecentFile_Click(path); });
        mnuRecentFile.append(item);
    }
    mnuRecentClear = nullptr;
    if (!paths.isEmpty()) {
        mnuRecent->addSeparator();
        mnuRecentClear = named(mnuRecent->addAction(tr("C&lear List")), u"mnuRecentClear"_s);
        connect(mnuRecentClear, &QAction::triggered, this, &frmMain::mnuRecentClear_Click);
    }
    mnuRecent->setEnabled(!paths.isEmpty());
}

void frmMain::buildControls(QWidget* client)
{
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;

    Panel3D1 = named(new Panel3D(client), u"Panel3D1"_s);
    twips::place(Panel3D1, 90, 90, 7125, 1005);
    Label2 = label(Panel3D1, u"Label2"_s, tr("Name of database:"), right);
    twips::place(Label2, 450, 270, 2355, 285);
    DBName = named(new QLineEdit(Panel3D1), u"DBName"_s);
    twips::place(DBName, 2790, 180, 1545, 285);
    Label1 = label(Panel3D1, u"Label1"_s, tr("Where to create the database:"), right);
    twips::place(Label1, 180, 630, 2625, 285);
    Path = named(new QLineEdit(Panel3D1), u"Path"_s);
    twips::place(Path, 2790, 540, 4065, 285);
    // Each label names its field to assistive tools.
    Label2->setBuddy(DBName);
    Label1->setBuddy(Path);

    Panel3D2 = named(new Panel3D(client), u"Panel3D2"_s);
    twips::place(Panel3D2, 90, 1170, 7125, 825);
    Label3 = label(Panel3D2, u"Label3"_s, tr("Full path name:"), right);
    twips::place(Label3, 360, 270, 1365, 285);
    CompleteName = label(Panel3D2, u"CompleteName"_s, QString(), left);
    twips::place(CompleteName, 1800, 270, 5055, 285);

    SSPanel1 = named(new Panel3D(client), u"SSPanel1"_s);
    twips::place(SSPanel1, 120, 2040, 7095, 855);
    Label4 = label(SSPanel1, u"Label4"_s, tr("Example :"), left);
    Label4->move(twips::toPixels(240, 120));
    Label4->adjustSize();
    Label5 = label(SSPanel1, u"Label5"_s, tr("Name of Database : P1996"), left);
    Label5->move(twips::toPixels(1920, 120));
    Label5->adjustSize();
    Label6 = label(SSPanel1, u"Label6"_s, tr("Where to create database:  %1").arg(exampleFolder()),
                   left);
    Label6->move(twips::toPixels(1920, 480));
    Label6->adjustSize();

    SSPanel2 = named(new Panel3D(client), u"SSPanel2"_s);
    SSPanel2->setCaption(tr("Database Commands"));
    twips::place(SSPanel2, 7320, 120, 2175, 2775);
    btnCreate = commandButton(SSPanel2, u"btnCreate"_s, tr("C&reate Database"), createIcon());
    twips::place(btnCreate, 240, 120, 1695, 855);
    btnCancel = commandButton(SSPanel2, u"btnCancel"_s, tr("&Cancel"), cancelIcon());
    twips::place(btnCancel, 240, 1680, 1695, 855);

    setTabOrder(DBName, Path);
    setTabOrder(Path, btnCreate);
    setTabOrder(btnCreate, btnCancel);
    DBName->setFocus();

    DBName->installEventFilter(this);
    Path->installEventFilter(this);
    connect(btnCreate, &QToolButton::clicked, this, &frmMain::btnCreate_Click);
    connect(btnCancel, &QToolButton::clicked, this, &frmMain::btnCancel_Click);
}

QString frmMain::exampleFolder()
{
#ifdef Q_OS_WIN
    return u"c:\\quillmere"_s;
#else
    return QDir::homePath() + u"/quillmere"_s;
#endif
}

void frmMain::Form_Load()
{
    twips::centre(this);
}

void frmMain::Form_Activate()
{
    // Another window may have opened a database meanwhile; its shortcut works at once.
    refreshRecentMenu();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == DBName || watched == Path)) {
        // Only leaving the field for another control of this window counts: opening a menu or
        // switching to another window (a message box included) leaves the focus where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu opened by its key (Alt+D) takes the focus to the menu bar first.
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
            reason != Qt::ActiveWindowFocusReason && !m_inLostFocus) {
            m_inLostFocus = true;
            if (watched == DBName)
                DBName_LostFocus();
            else
                Path_LostFocus();
            m_inLostFocus = false;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmMain::DBName_LostFocus()
{
    if (!CheckDatabaseName(DBName->text()))
        DBName->clear();
}

void frmMain::Path_LostFocus()
{
    if (Path->text().isEmpty()) {
        // The full path keeps what it showed before.
        ShowFileError(kEmptyFolder);
        return;
    }
    CompleteName->setText(composeFullPath(Path->text(), DBName->text()));
}

void frmMain::btnCreate_Click()
{
    runCreateCommand(*this);
}

void frmMain::btnCancel_Click()
{
    Forms::Unload(this);
}

void frmMain::mnuCreate_Click()
{
    // Leaving the folder field composes the full path, as a click on the button would.
    DBName->setFocus(Qt::ShortcutFocusReason);
}

void frmMain::mnuOpen_Click()
{
    runOpenCommand(*this);
}

void frmMain::mnuRecentFile_Click(const QString& path)
{
    runOpenRecentCommand(*this, path);
}

void frmMain::mnuRecentClear_Click()
{
    RecentDatabases::clear();
    refreshRecentMenu();
}

void frmMain::mnuClose_Click()
{
    // What the calendar window's "&Exit" does; with no database open there is nothing to close.
    if (!Forms::isLoaded(u"frmCalendar"_s)) {
        platform().Beep();
        return;
    }
    Forms::Unload(u"frmCalendar"_s);
    Forms::Show(u"frmMain"_s);
}

void frmMain::mnuOptions_Click()
{
    options::frmOptions::showFor(this);
}

void frmMain::mnuHelpfile_Click()
{
    Forms::Show(u"frmHelp"_s);
}

void frmMain::mnuAbout_Click()
{
    Forms::Show(u"AuthorFrm"_s);
}

void frmMain::mnuDone_Click()
{
    Forms::End();
}

} // namespace qm::dbwindow
