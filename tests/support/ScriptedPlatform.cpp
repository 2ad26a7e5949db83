// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScriptedPlatform.h"

#include <QCoreApplication>
#include <QPrinter>

namespace qm::test
{

// The object registers itself as the platform for its whole life; the destructor unregisters it.
// The clock starts at a fixed moment so that logs and dates are the same on every run.
ScriptedPlatform::ScriptedPlatform() : m_now(QDate(2026, 12, 13), QTime(10, 30, 0))
{
    setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    setPlatform(nullptr);
}

// Answers are taken from the answers queue only when the low three bits of buttons are 3 or 4; for
// example, buttons 35 gives 35 & 7 = 3. An empty queue then gives kAnswerCancel for 3 and
// kAnswerNo for 4. Any other value gives kAnswerOk and leaves the queue untouched. onMsgBox runs
// before the answer is chosen.
int ScriptedPlatform::MsgBox(const QString& text, int buttons, const QString& title,
                             int defaultAnswer)
{
    // A box whose default is not its first button says which answer Enter gives.
    const QString defaultText = defaultAnswer == kAnswerFirst
                                    ? QString()
                                    : QStringLiteral(" default %1").arg(defaultAnswer);
    m_log << QStringLiteral("MsgBox %1%2 [%3] %4").arg(buttons).arg(defaultText, title, text);
    if (onMsgBox)
        onMsgBox(text);
    if ((buttons & 7) == 3) {
        if (answers.empty())
            return kAnswerCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if ((buttons & 7) == 4) {
        if (answers.empty())
            return kAnswerNo;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return kAnswerOk;
}

void ScriptedPlatform::Beep()
{
    m_log << QStringLiteral("Beep");
}

void ScriptedPlatform::setScreenPointer(int pointer)
{
    m_pointer = pointer;
    m_log << QStringLiteral("Pointer %1").arg(pointer);
}

// Each dialog takes the next entry from pickedFiles. When the queue is empty, the result is an
// empty string. The request is kept in m_lastDialog so a test can check it.
QString ScriptedPlatform::showOpenDialog(const FileDialogRequest& request)
{
    m_lastDialog = request;
    QString picked;
    if (!pickedFiles.empty()) {
        picked = pickedFiles.front();
        pickedFiles.pop_front();
    }
    // The starting folder is shown only when one was asked for.
    const QString folder =
        request.folder.isEmpty() ? QString() : QStringLiteral(" in ") + request.folder;
    m_log << QStringLiteral("OpenDialog [%1] %2 %3%4 -> %5")
                 .arg(request.filter)
                 .arg(request.filterIndex)
                 .arg(request.flags)
                 .arg(folder, picked);
    return picked;
}

QString ScriptedPlatform::showSaveDialog(const FileDialogRequest& request)
{
    m_lastDialog = request;
    QString chosen;
    if (!savedFiles.empty()) {
        chosen = savedFiles.front();
        savedFiles.pop_front();
    }
    QString where;
    if (!request.folder.isEmpty())
        where += QStringLiteral(" in ") + request.folder;
    if (!request.fileName.isEmpty())
        where += u' ' + request.fileName;
    m_log << QStringLiteral("SaveDialog [%1] %2%3 -> %4")
                 .arg(request.filter)
                 .arg(request.filterIndex)
                 .arg(where, chosen);
    return chosen;
}

// With no queued target, the dialog reports that it was cancelled. Otherwise the printer writes a
// PDF to the target, so a test can read what was printed.
bool ScriptedPlatform::showPrintDialog(QPrinter& printer)
{
    QString target;
    if (!printedFiles.empty()) {
        target = printedFiles.front();
        printedFiles.pop_front();
    }
    m_log << QStringLiteral("PrintDialog [%1] -> %2").arg(printer.docName(), target);
    if (target.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    return true;
}

void ScriptedPlatform::DoEvents()
{
    m_log << QStringLiteral("DoEvents");
    QCoreApplication::processEvents();
}

// Although the method is const, each call moves the clock on by secondsPerNow. The first call
// returns the starting moment, and later calls return times further on.
QDateTime ScriptedPlatform::now() const
{
    const QDateTime answer = m_now;
    m_now = m_now.addSecs(secondsPerNow);
    return answer;
}

// Only the message-box lines of the log are kept, in the order they were shown.
QStringList ScriptedPlatform::messages() const
{
    QStringList boxes;
    for (const QString& line : m_log)
        if (line.startsWith(QStringLiteral("MsgBox ")))
            boxes << line;
    return boxes;
}

} // namespace qm::test
