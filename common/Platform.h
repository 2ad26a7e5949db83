// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class QPrinter;

namespace qm
{

// Buttons-and-icon codes of the message box, and its answers.
inline constexpr int kMbOk = 0;             // OK alone
inline constexpr int kMbOkStop = 16;        // OK with the stop icon
inline constexpr int kMbYesNoStop = 20;     // Yes and No with the stop icon
inline constexpr int kMbYesNoQuestion = 36; // Yes and No with the question icon
inline constexpr int kMbOkInformation = 64; // OK with the information icon
// "This One", "All" and "Cancel" with the question icon: a change to one of a repeating
// appointment's occurrences.
inline constexpr int kMbThisOneAllCancel = 35;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerThisOne = 8;
inline constexpr int kAnswerAll = 9;
// The default answer of a box is its first button unless a caller asks for another.
inline constexpr int kAnswerFirst = 0;

// Screen mouse pointers.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerArrow = 1;
inline constexpr int kPointerHourglass = 11;

// Flags of the file-open dialog.
inline constexpr int kFileMustExist = 4096;
inline constexpr int kPathMustExist = 2048;

// What the file-open or save dialog is asked to show. The filter is the classic "Name | pattern |
// ..." text; the filter index counts its pairs from 1. The folder is where the dialog starts; empty
// for the dialog's own choice.
struct FileDialogRequest {
    QString fileName;
    QString folder;
    QString filter;
    int filterIndex = 1;
    int flags = 0;
    // The dialog's title, naming its task ("Export as PDF"); empty for the dialog's own.
    QString title;
};

// Everything the program asks of the desktop that a test must be able to script: message boxes,
// the beep, the screen's mouse pointer, the file dialogs, the print dialog, yielding to pending
// events and the clock.
class Platform
{
public:
    virtual ~Platform() = default;

    // Shows a modal message box and returns the answer (kAnswerOk, kAnswerYes or kAnswerNo; of
    // kMbThisOneAllCancel kAnswerThisOne, kAnswerAll or kAnswerCancel, which Escape gives too).
    // Enter gives the default answer: the first button's, or kAnswerNo when a question must not
    // be answered Yes by a hasty Enter (deleting a file, say).
    virtual int MsgBox(const QString& text, int buttons, const QString& title,
                       int defaultAnswer = kAnswerFirst) = 0;
    virtual void Beep() = 0;
    virtual void setScreenPointer(int pointer) = 0;
    virtual int screenPointer() const = 0;
    // Shows the file-open dialog; the full path of the picked file, or "" when cancelled.
    virtual QString showOpenDialog(const FileDialogRequest& request) = 0;
    // Shows the file-save dialog, which asks before an existing file is replaced; the full path
    // to write, or "" when cancelled. A name typed without an extension gets the one of the
    // chosen filter.
    virtual QString showSaveDialog(const FileDialogRequest& request) = 0;
    // Shows the print dialog for a printer made ready for a document; true when the user chose
    // to print (the printer then holds the choices), false when cancelled.
    virtual bool showPrintDialog(QPrinter& printer) = 0;
    // Lets every pending window event run, then returns.
    virtual void DoEvents() = 0;
    virtual QDate today() const = 0;
    // The current date and time, to the second.
    virtual QDateTime now() const = 0;
};

// The platform the program talks to; a Qt one unless a test installed its own.
Platform& platform();
// Installs a platform (not owned); nullptr goes back to the Qt one.
void setPlatform(Platform* replacement);

} // namespace qm
