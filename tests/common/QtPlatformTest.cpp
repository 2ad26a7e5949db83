// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's file dialogs as the Open command and the File menu set them up, over a real
// folder.
#include "common/QtPlatform.h"
#include "tests/support/Modal.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// The names the dialog lists in its folder, sorted.
QStringList listed(const QFileDialog& dialog)
{
    // Only the non-native dialog has a child named listView; without one, listed returns an empty
    // list and the waits below keep polling.
    const auto* view = dialog.findChild<QListView*>(u"listView"_s);
    if (!view)
        return {};
    QStringList names;
    const QAbstractItemModel* model = view->model();
    // The rows under the view's root index are the entries of the folder the dialog is showing
    // now.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names << model->index(row, 0, view->rootIndex()).data().toString();
    // The names are sorted so the comparison does not depend on the model's row order.
    names.sort();
    return names;
}

TEST(QtPlatformTest, TheOpenDialogsFiltersReadAsGivenAndAllFilesListsEveryFile)
{
    qm::test::TempDir dir;
    // One file with no dot, one .mdb and one .txt: the All Files (*.*) filter must still list the
    // name that has no extension.
    for (const char16_t* name : {u"NOTES", u"DIARY.mdb", u"letter.txt"}) {
        QFile file(dir.file(QString::fromUtf16(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qm::FileDialogRequest request;
    // The filter string alternates descriptions and patterns, split at the bars. The second
    // description lacks its pattern in brackets and is shown with the pattern added.
    request.filter = u"All Files (*.*) | *.* | Database Files *.mdb | *.mdb"_s;
    // filterIndex counts from 1, so 2 selects the second filter, which is index 1 in the combo.
    request.filterIndex = 2;
    request.flags = qm::kFileMustExist | qm::kPathMustExist;
    request.folder = dir.path();

    QFileDialog dialog;
    // The Qt-drawn dialog is used so that its widgets can be found by their object names.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    qm::QtPlatform::prepareOpenDialog(dialog, request);
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), dir.path());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const auto* types = dialog.findChild<QComboBox*>(u"fileTypeCombo"_s);
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    EXPECT_EQ(shown, (QStringList{u"All Files (*.*)"_s, u"Database Files (*.mdb)"_s}));
    EXPECT_EQ(types->currentIndex(), 1);
    const QStringList databases{u"DIARY.mdb"_s};
    // The file model fills in the folder's entries after the dialog is shown, so the listing is
    // polled until it matches.
    qm::test::waitUntil([&] { return listed(dialog) == databases; });
    EXPECT_EQ(listed(dialog), databases);

    // Choosing All Files by name must widen the list to all three files.
    dialog.selectNameFilter(dialog.nameFilters().at(0));
    const QStringList everything{u"DIARY.mdb"_s, u"NOTES"_s, u"letter.txt"_s};
    qm::test::waitUntil([&] { return listed(dialog) == everything; });
    EXPECT_EQ(listed(dialog), everything);
}

TEST(QtPlatformTest, TheSaveDialogAsksBeforeReplacingAndGivesTheFiltersExtension)
{
    qm::test::TempDir dir;
    qm::FileDialogRequest request;
    request.filter = u"iCalendar Files | *.ics | All Files | *.*"_s;
    request.folder = dir.path();
    request.fileName = u"DIARY.ics"_s;
    request.title = u"Export to iCalendar"_s;

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    qm::QtPlatform::prepareSaveDialog(dialog, request);
    EXPECT_EQ(dialog.windowTitle(), u"Export to iCalendar"_s);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), dir.path());
    // The default suffix comes from the first filter's pattern, *.ics, so a name typed without an
    // extension is saved with .ics added.
    EXPECT_EQ(dialog.defaultSuffix(), u"ics"_s);
    // "All Files" names no extension, so a name is taken as typed.
    dialog.selectNameFilter(dialog.nameFilters().at(1));
    // The test raises filterSelected itself, as a choice made in the combo would, and expects the
    // suffix to follow that choice.
    Q_EMIT dialog.filterSelected(dialog.nameFilters().at(1));
    EXPECT_EQ(dialog.defaultSuffix(), QString());
}

TEST(QtPlatform, AMessageBoxShowsTheIconItsCodeNames)
{
    const struct {
        int code;
        QMessageBox::Icon icon;
    } cases[] = {
        {0, QMessageBox::NoIcon},    {16, QMessageBox::Critical}, {20, QMessageBox::Critical},
        {36, QMessageBox::Question}, {48, QMessageBox::Warning},  {64, QMessageBox::Information},
    };
    // Codes 16 and 20 both give Critical, so codes that differ only outside the icon part show the
    // same icon.
    qm::QtPlatform platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QObject context;
        std::optional<QMessageBox::Icon> shown;
        // The hook sees the box while it is shown and records its icon; if a window of any other
        // kind appears, shown stays empty.
        qm::test::whenModalShown(&context, [&shown](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->icon();
        });
        platform.MsgBox(u"A message"_s, c.code, u"A title"_s);
        // If no message box appeared during MsgBox, shown is still empty and this case stops here.
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, c.icon);
    }
}

} // namespace
