// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AuthorFrm.h"

#include "common/DarkInk.h"
#include "common/ProgramKeys.h"
#include "common/Twips.h"
#include "dbwindow/Pictures.h"
#include "dbwindow/WindowFonts.h"

#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::app
{

namespace
{

constexpr int kClientWidth = 7395;
constexpr int kClientHeight = 4365;

void colour(QWidget* widget, QColor text)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, Qt::white);
    widget->setPalette(pal);
}

} // namespace

AuthorFrm::AuthorFrm(QWidget* parent) : Form(parent)
{
    setWindowTitle(tr("About Quillmere"));
    setWindowIcon(dbwindow::programIcon());
    // A fixed tool window: no system menu, no close box, no maximize button, no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(dbwindow::windowFont());
    setAutoFillBackground(true);
    colour(this, Qt::black);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(u"menuBar"_s);
    mnuClose = menuBar->addMenu(tr("Exit"));
    mnuClose->setObjectName(u"mnuClose"_s);
    mnuExit = mnuClose->addAction(tr("&Exit About"));
    mnuExit->setObjectName(u"mnuExit"_s);
    layout->setMenuBar(menuBar);
    // The menu bar lies on the window's white: its items are written in dark ink on any desktop.
    DarkInk::keep(menuBar);
    auto* client = new QWidget(this);
    client->setObjectName(u"client"_s);
    layout->addWidget(client);

    Picture1 = new QLabel(client);
    Picture1->setObjectName(u"Picture1"_s);
    // The picture box takes the size of its picture.
    Picture1->setPixmap(dbwindow::aboutPicture(twips::toPixels(QSize(2460, 1860))));
    Picture1->move(twips::toPixels(240, 120));
    Picture1->adjustSize();
    Picture1->setAccessibleName(tr("Picture: a calendar page with a pen lying across it"));

    lbl_Program = new QLabel(u"Quillmere"_s, client);
    lbl_Program->setObjectName(u"lbl_Program"_s);
    lbl_Program->setAlignment(Qt::AlignCenter);
    lbl_Program->setFont(dbwindow::windowFont(u"Tubular"_s, 36, true));
    colour(lbl_Program, QColor(0, 0, 192));
    twips::place(lbl_Program, 2880, 240, 4110, 735);

    lblTitle = new QLabel(u"v2.0"_s, client);
    lblTitle->setObjectName(u"lblTitle"_s);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(dbwindow::windowFont(u"Arial"_s, 14.25, true));
    colour(lblTitle, QColor(255, 0, 0));
    twips::place(lblTitle, 3705, 1080, 2415, 330);
    // The label sizes itself to its text about its centre line.
    const QPoint centre = lblTitle->geometry().center();
    lblTitle->adjustSize();
    lblTitle->move(centre.x() - lblTitle->width() / 2, lblTitle->y());

    lin_Divider = new QFrame(client);
    lin_Divider->setObjectName(u"lin_Divider"_s);
    lin_Divider->setFrameShape(QFrame::NoFrame);
    lin_Divider->setAutoFillBackground(true);
    QPalette line = lin_Divider->palette();
    line.setColor(QPalette::Window, Qt::black);
    lin_Divider->setPalette(line);
    lin_Divider->setGeometry(twips::toPixelsX(120), twips::toPixelsY(2160) - 1,
                             twips::toPixelsX(7200 - 120), 2);

    btnClose = new QPushButton(tr("&Close"), client);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setFont(dbwindow::windowFont(u"Times New Roman"_s, 8.25, true));
    btnClose->setDefault(true);
    twips::place(btnClose, 5760, 3840, 1095, 375);

    // The button is both the default and the cancel button of the window.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                    QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, btnClose, &QPushButton::click);
    }
    connect(btnClose, &QPushButton::clicked, this, &AuthorFrm::btnClose_Click);
    connect(mnuExit, &QAction::triggered, this, &AuthorFrm::mnuExit_Click);
    // Ctrl+Q and F1 work here as in every window of the program.
    ProgramKeys::addMissing(this);

    setFixedSize(twips::toPixelsX(kClientWidth),
                 twips::toPixelsY(kClientHeight) + menuBar->sizeHint().height());
}

void AuthorFrm::Form_Load()
{
    twips::centre(this);
}

void AuthorFrm::Form_Activate()
{
    unsetCursor();
}

void AuthorFrm::btnClose_Click()
{
    // The database window is loaded before this one goes, so one window stays loaded throughout.
    Forms::Load(u"frmMain"_s);
    Forms::Unload(this);
    Forms::Show(u"frmMain"_s);
}

void AuthorFrm::mnuExit_Click()
{
    Forms::Unload(this);
}

} // namespace qm::app
