// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/Platform.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace qm::test
{

// A platform for tests: records every call in order and answers from a script. Each call becomes
// one line of log():
//   "Beep"
//   "MsgBox 16 [Title] Text"            (buttons code, title, text)
//   "MsgBox 20 default 7 [Title] Text"  (a question whose Enter answers No)
//   "Pointer 11"
//   "OpenDialog [filter] 2 6144 -> /picked/path"  (filter, index, flags, answer; "" for cancel)
//   "OpenDialog [filter] 2 6144 in /folder -> /picked/path"  (a dialog asked to start in a folder)
//   "SaveDialog [filter] 1 in /folder name.ics -> /chosen/path"  (filter, index, the folder and
//                                           the name it suggests when given; "" for cancel)
//   "PrintDialog [document] -> /out.pdf"    (the printer's document name; "" for cancel)
//   "DoEvents"
class ScriptedPlatform final : public Platform
{
public:
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    int MsgBox(const QString& text, int buttons, const QString& title,
               int defaultAnswer = kAnswerFirst) override;
    void Beep() override;
    void setScreenPointer(int pointer) override;
    int screenPointer() const override { return m_pointer; }
    QString showOpenDialog(const FileDialogRequest& request) override;
    QString showSaveDialog(const FileDialogRequest& request) override;
    bool showPrintDialog(QPrinter& printer) override;
    void DoEvents() override;
    QDate today() const override { return m_now.date(); }
    QDateTime now() const override;

    // Answers of the Yes/No boxes (and of the This One/All/Cancel ones), in order; an unscripted
    // Yes/No box answers No, an unscripted This One/All/Cancel box Cancel.
    std::deque<int> answers;
    // Files the dialog picks, in order; an unscripted dialog is cancelled.
    std::deque<QString> pickedFiles;
    // Paths the save dialog answers, in order; an unscripted save dialog is cancelled.
    std::deque<QString> savedFiles;
    // PDF files the print dialog prints to (the printer is set to write that file), in order; an
    // unscripted print dialog is cancelled.
    std::deque<QString> printedFiles;
    // Runs inside each message box, before it answers (to act while a box is "open").
    std::function<void(const QString& text)> onMsgBox;
    // Each call of now() advances the clock by this many seconds after answering.
    int secondsPerNow = 0;

    void setNow(const QDateTime& now) { m_now = now; }
    const QStringList& log() const { return m_log; }
    // Message box lines only.
    QStringList messages() const;
    void clearLog() { m_log.clear(); }
    const FileDialogRequest& lastDialog() const { return m_lastDialog; }

private:
    QStringList m_log;
    int m_pointer = kPointerDefault;
    mutable QDateTime m_now;
    FileDialogRequest m_lastDialog;
};

} // namespace qm::test
