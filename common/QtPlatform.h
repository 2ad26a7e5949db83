// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Platform.h"

class QFileDialog;

namespace qm
{

// The desktop itself: QMessageBox, QApplication::beep, the override cursor, QFileDialog,
// QPrintDialog and the system clock.
class QtPlatform final : public Platform
{
public:
    int MsgBox(const QString& text, int buttons, const QString& title,
               int defaultAnswer = kAnswerFirst) override;
    void Beep() override;
    void setScreenPointer(int pointer) override;
    int screenPointer() const override { return m_pointer; }
    QString showOpenDialog(const FileDialogRequest& request) override;
    QString showSaveDialog(const FileDialogRequest& request) override;
    bool showPrintDialog(QPrinter& printer) override;
    void DoEvents() override;
    QDate today() const override;
    QDateTime now() const override;

    // "All Files (*.*) | *.* | Database Files *.mdb | *.mdb" as Qt name filters, one per pair.
    // Each is shown by its description, a bare pattern at its end put in parentheses ("Database
    // Files (*.mdb)"), and matches by its pattern, where "*.*" means every file as it always
    // has, names without a dot included. Qt's own list of patterns after each description is
    // kept out of sight by the dialog (HideNameFilterDetails).
    static QStringList nameFilters(const QString& classicFilter);
    // Sets up an open dialog as the request asks.
    static void prepareOpenDialog(QFileDialog& dialog, const FileDialogRequest& request);
    // Sets up a save dialog as the request asks: it confirms before replacing a file, and adds
    // the chosen filter's extension ("*.ics" gives "ics") to a name typed without one.
    static void prepareSaveDialog(QFileDialog& dialog, const FileDialogRequest& request);

private:
    int m_pointer = kPointerDefault;
};

} // namespace qm
