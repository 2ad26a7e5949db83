// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Forms.h"
#include "common/Platform.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolButton;

namespace qm::dbwindow
{

class Panel3D;

// The database window: a name and a folder for a new database file, the full path composed from
// them, the Create command, the Open command and the recently opened databases in the "&Database"
// menu, the help and About windows and the end of the program.
class frmMain : public Form
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Activate() override;

    // Handlers of the window's controls.
    void DBName_LostFocus();
    void Path_LostFocus();
    void btnCreate_Click();
    void btnCancel_Click();
    void mnuCreate_Click();
    void mnuOpen_Click();
    void mnuRecentFile_Click(const QString& path);
    void mnuRecentClear_Click();
    void mnuClose_Click();
    void mnuOptions_Click();
    void mnuHelpfile_Click();
    void mnuAbout_Click();
    void mnuDone_Click();

    // Lists the recent databases again, each marked when its file is gone.
    void refreshRecentMenu();

    QMenuBar* menuBar = nullptr;
    QMenu* mnuDataBase = nullptr;
    QAction* mnuCreate = nullptr;
    QAction* mnuSep = nullptr;
    QAction* mnuOpen = nullptr;
    // The recent databases, most recent first, with Ctrl+1 to Ctrl+9 (mnuRecentFile1 to 9), then
    // the item that empties the list.
    QMenu* mnuRecent = nullptr;
    QList<QAction*> mnuRecentFile;
    QAction* mnuRecentClear = nullptr;
    QAction* mnuClose = nullptr;
    // After the database commands: the user's options (frmOptions).
    QAction* mnuSep3 = nullptr;
    QAction* mnuOptions = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpfile = nullptr;
    QAction* mnuSep2 = nullptr;
    QAction* mnuAbout = nullptr;
    QMenu* mnuExit = nullptr;
    QAction* mnuDone = nullptr;

    Panel3D* Panel3D1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* DBName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Path = nullptr;
    Panel3D* Panel3D2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* CompleteName = nullptr;
    Panel3D* SSPanel1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    // The file dialog's settings; the dialog itself is shown by the platform.
    FileDialogRequest CMDialog1;
    Panel3D* SSPanel2 = nullptr;
    QToolButton* btnCreate = nullptr;
    QToolButton* btnCancel = nullptr;

    // The example folder shown in Label6: "c:\quillmere" on Windows, a folder in the user's home
    // elsewhere.
    static QString exampleFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildControls(QWidget* client);

    // A lose-focus handler that shows a message moves the focus again; that must not run it a
    // second time.
    bool m_inLostFocus = false;
};

} // namespace qm::dbwindow
