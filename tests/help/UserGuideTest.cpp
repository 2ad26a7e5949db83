// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide: one text, shown by the help window and by the README alike.
#include "help/UserGuide.h"
#include "common/Forms.h"
#include "help/frmHelp.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::Forms;

namespace
{

// Reads a file below the source tree compiled in as QM_SOURCE_DIR; a file that cannot be opened
// fails the test here but still yields the empty text read from it, so the caller's comparison
// fails too.
QString sourceFile(const QString& name)
{
    QFile file(QString::fromUtf8(QM_SOURCE_DIR) + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

TEST(UserGuide, TheReadmeShowsTheGuideThatTheProgramShows)
{
    const QString guide = qm::help::userGuideMarkdown();
    EXPECT_EQ(guide, sourceFile(u"docs/user-guide.md"_s));

    const QString readme = sourceFile(u"README.md"_s);
    const qsizetype start = readme.indexOf(u"<!-- The user guide: "_s);
    const qsizetype end = readme.indexOf(u"<!-- End of the user guide. -->"_s);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    // The README's copy of the guide starts on the line after the opening marker, so body skips
    // past that marker's newline; everything up to the closing marker must equal the guide
    // exactly, trailing newline included.
    const qsizetype body = readme.indexOf(u'\n', start) + 1;
    EXPECT_TRUE(readme.mid(body, end - body) == guide)
        << "README.md and docs/user-guide.md differ: edit the guide, then run "
           "scripts/copy-user-guide.sh";
}

TEST(UserGuide, TheHelpWindowShowsTheGuideWithEveryKeyAndClosesOnEsc)
{
    // Forms keeps a registry shared by every test, so it is reset here and again at the end, and
    // the program-end action is an empty one while the help window is the form being closed.
    Forms::reset();
    Forms::setOnProgramEnd([] {});
    Forms::registerForm(u"frmHelp"_s, [] { return new qm::help::frmHelp; });
    // QPointer becomes null if the window object is destroyed, so later uses cannot reach a
    // deleted widget.
    const QPointer<qm::help::frmHelp> window =
        static_cast<qm::help::frmHelp*>(Forms::Show(u"frmHelp"_s));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->windowTitle(), u"Quillmere Help"_s);
    EXPECT_EQ(window->txtGuide->objectName(), u"txtGuide"_s);

    // The Markdown is read, not shown as it is typed: headings, and the keys as a table.
    const QString shown = window->txtGuide->toPlainText();
    EXPECT_TRUE(shown.startsWith(u"Using Quillmere\n"_s)) << shown.left(40).toStdString();
    EXPECT_FALSE(shown.contains(u"## "_s));
    EXPECT_FALSE(shown.contains(u"**"_s));
    // The keys' table shows up only as a QTextTable among the root frame's child frames; the plain
    // text alone cannot tell a table from ordinary lines.
    int tables = 0;
    for (QTextFrame* frame : window->txtGuide->document()->rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    EXPECT_GE(tables, 1);
    EXPECT_TRUE(shown.contains(u"Ctrl+1 … Ctrl+9"_s));

    // Key clicks are sent only once the window is active; PageDown comes first to show that an
    // ordinary key leaves the window loaded, and Esc must then unload it.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->txtGuide, Qt::Key_PageDown);
    EXPECT_TRUE(Forms::isLoaded(u"frmHelp"_s));
    QTest::keyClick(window->txtGuide, Qt::Key_Escape);
    EXPECT_FALSE(Forms::isLoaded(u"frmHelp"_s));
    Forms::reset();
    Forms::setOnProgramEnd({});
}

} // namespace
