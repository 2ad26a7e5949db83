// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/QtPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace qm
{

namespace
{

// The platform installed by setPlatform, not owned; while it is nullptr, platform() returns the Qt
// one.
Platform* g_replacement = nullptr;

// The filters, the folder and the file name of a request, in an open or a save dialog.
void showRequest(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = QtPlatform::nameFilters(request.filter);
    dialog.setNameFilters(filters);
    // An index of 0 or past the last pair selects nothing here, leaving the dialog's own choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
}

} // namespace

Platform& platform()
{
    static QtPlatform desktop;
    // The Qt platform is built on first use and outlives every replacement, so
    // setPlatform(nullptr) can always fall back to it.
    return g_replacement ? *g_replacement : desktop;
}

void setPlatform(Platform* replacement)
{
    g_replacement = replacement;
}

int QtPlatform::MsgBox(const QString& text, int buttons, const QString& title, int defaultAnswer)
{
    // The icon is told by the code's bits 16 to 64: stop, question, exclamation, information.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // A worked case: kMbYesNoQuestion (36) gives 36 & 0x70 = 32, the question icon, and 36 & 7 =
    // 4, Yes and No; kMbThisOneAllCancel (35) gives 32 and 3.
    switch (buttons & 0x70) {
    case 16:
        icon = QMessageBox::Critical;
        break;
    case 32:
        icon = QMessageBox::Question;
        break;
    case 48:
        icon = QMessageBox::Warning;
        break;
    case 64:
        icon = QMessageBox::Information;
        break;
    }
    const bool yesNo = (buttons & 7) == 4;
    const bool thisOneOrAll = (buttons & 7) == 3;
    // A This One/All box starts without buttons; its three buttons are added below in the order
    // they show.
    QMessageBox box(icon, title, text,
                    thisOneOrAll ? QMessageBox::NoButton
                    : yesNo      ? (QMessageBox::Yes | QMessageBox::No)
                                 : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    QPushButton* thisOne = nullptr;
    QPushButton* all = nullptr;
    if (thisOneOrAll) {
        thisOne = box.addButton(QCoreApplication::translate("Platform", "This One"),
                                QMessageBox::AcceptRole);
        all =
            box.addButton(QCoreApplication::translate("Platform", "All"), QMessageBox::AcceptRole);
        // Escape clicks Cancel, which the clicked-button test below turns into kAnswerCancel.
        box.setEscapeButton(box.addButton(QMessageBox::Cancel));
        box.setDefaultButton(thisOne);
    }
    // The default answer counts only for Yes/No boxes; the other boxes keep the default set above.
    if (yesNo && defaultAnswer == kAnswerNo)
        box.setDefaultButton(QMessageBox::No);
    // The pointer of the screen must not stay an hourglass over a question.
    const bool overridden = QApplication::overrideCursor() != nullptr;
    if (overridden)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (overridden)
        QApplication::restoreOverrideCursor();
    // Added buttons give exec no standard code, so the clicked button tells the answer; any button
    // other than the two added ones counts as Cancel.
    if (thisOneOrAll)
        return box.clickedButton() == thisOne ? kAnswerThisOne
               : box.clickedButton() == all   ? kAnswerAll
                                              : kAnswerCancel;
    if (yesNo)
        return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
    // Every other button code shows OK alone, whose only answer is OK.
    return kAnswerOk;
}

void QtPlatform::Beep()
{
    QApplication::beep();
}

void QtPlatform::setScreenPointer(int pointer)
{
    m_pointer = pointer;
    // Overrides may be stacked; all of them are popped, so at most the one set below remains.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // The arrow is the screen's ordinary pointer: each control shows its own shape again.
    if (pointer == kPointerHourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

QStringList QtPlatform::nameFilters(const QString& classicFilter)
{
    // "All Files (*.*) | *.* | Database Files *.mdb | *.mdb" splits into four parts, taken as two
    // pairs; a last part without a pattern is dropped because i + 1 must stay below the size.
    const QStringList parts = classicFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString shown = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        // "Database Files *.mdb" ends with its pattern, so it becomes "Database Files (*.mdb)";
        // "All Files (*.*)" already has a parenthesis and stays as written.
        if (!shown.contains(u'(')) {
            if (shown.endsWith(pattern))
                shown.chop(pattern.size());
            shown = shown.trimmed() + QStringLiteral(" (") + pattern + u')';
        }
        QStringList matches;
        // "*.txt;*.log" becomes "*.txt *.log"; "*.*" becomes "*", so names without a dot match
        // too.
        for (const QString& one : pattern.split(u';', Qt::SkipEmptyParts))
            matches << (one.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*")
                                                               : one.trimmed());
        // The result is "Database Files (*.mdb) (*.mdb)": Qt takes its patterns from the last
        // parentheses, which the dialog hides.
        filters << shown + QStringLiteral(" (") + matches.join(u' ') + u')';
    }
    return filters;
}

void QtPlatform::prepareOpenDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Both flags ask for an existing file in an existing folder.
    dialog.setFileMode((request.flags & kFileMustExist) ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    showRequest(dialog, request);
}

QString QtPlatform::showOpenDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareOpenDialog(dialog, request);
    // Cancel or an empty selection gives the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void QtPlatform::prepareSaveDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Turned off explicitly, so the dialog asks before an existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    showRequest(dialog, request);
    // The extension follows the filter the user picks, as the filter's first pattern names it.
    auto suffixOf = [](const QString& filter) {
        // "ICS Files (*.ics) (*.ics)" gives "*.ics" and so "ics"; "All Files (*.*) (*)" gives "*"
        // and so no extension, as does a pattern with a second star.
        const qsizetype open = filter.lastIndexOf(u'(');
        const QString pattern =
            filter.mid(open + 1).chopped(1).section(u' ', 0, 0, QString::SectionSkipEmpty);
        return pattern.startsWith(QStringLiteral("*.")) && pattern.size() > 2 &&
                       pattern.indexOf(u'*', 2) < 0
                   ? pattern.mid(2)
                   : QString();
    };
    // Set once for the filter that showRequest selected, then again each time the user picks
    // another filter.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
}

QString QtPlatform::showSaveDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepareSaveDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool QtPlatform::showPrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return dialog.exec() == QDialog::Accepted;
}

void QtPlatform::DoEvents()
{
    // Runs the events already waiting and returns, without waiting for new ones.
    QApplication::processEvents(QEventLoop::AllEvents);
}

QDate QtPlatform::today() const
{
    return QDate::currentDate();
}

QDateTime QtPlatform::now() const
{
    const QDateTime t = QDateTime::currentDateTime();
    // Rebuilt from the date and the hour, minute and second, so milliseconds are zero and two
    // calls within one second compare equal.
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

} // namespace qm
