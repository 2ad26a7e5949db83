// SPDX-License-Identifier: GPL-3.0-or-later
// "Remind me when Quillmere is closed" in the Options: off by default; on, an autostart entry
// whose Exec line, read back by the desktop-entry rules, runs the program with --reminders and the
// open diary exactly as its path is spelt; off again, no entry.
#include "reminders/ReminderAutostart.h"
#include "options/frmOptions.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qm::options::frmOptions;
using qm::reminders::ReminderAutostart;

namespace
{

// The arguments of an entry's Exec value as a desktop reads it: first the escapes of a string
// value, then the quoting of the Exec key, then "%%" for a percent sign.
QStringList execArguments(const QString& value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar c = value[++i];
            unescaped += c == u's'   ? u' '
                         : c == u'n' ? u'\n'
                         : c == u't' ? u'\t'
                         : c == u'r' ? u'\r'
                                     : c;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (inQuotes) {
            if (c == u'\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            inQuotes = any = true;
        } else if (c == u' ') {
            if (any)
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.append(current);
    for (QString& argument : arguments)
        argument.replace(u"%%"_s, u"%"_s);
    return arguments;
}

QString execValue(const QString& entry)
{
    QFile file(entry);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(u"Exec="_s))
            return line.mid(5);
    return {};
}

void choose(frmOptions& dialog, bool on)
{
    if (dialog.chkRemindWhenClosed->isChecked() != on)
        QTest::mouseClick(dialog.chkRemindWhenClosed, Qt::LeftButton);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
}

TEST(ReminderAutostart, TheOptionWritesAnEntryThatRunsTheDiaryAsSpeltAndRemovesIt)
{
    qm::test::TempDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entry = config.path() + u"/autostart/quillmere-reminders.desktop"_s;
    ASSERT_EQ(ReminderAutostart::entryPath(), entry);

    {
        frmOptions dialog(nullptr);
        EXPECT_EQ(dialog.chkRemindWhenClosed->text(), u"Remind me when Quillmere is closed"_s);
        EXPECT_FALSE(dialog.chkRemindWhenClosed->isChecked());
        // Without an open database there is nothing to remind of.
        EXPECT_FALSE(dialog.chkRemindWhenClosed->isEnabled());
    }
    for (const QString& name :
         {u"plain.mdb"_s, u"My \"diary\" $HOME `x` 100% back\\slash\\s it's.mdb"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString diary = config.path() + u"/with space/"_s + name;
        {
            frmOptions dialog(nullptr, diary);
            dialog.show();
            choose(dialog, true);
        }
        ASSERT_TRUE(QFile::exists(entry));
        EXPECT_EQ(execArguments(execValue(entry)),
                  (QStringList{QCoreApplication::applicationFilePath(), u"--reminders"_s, diary}));
        {
            frmOptions dialog(nullptr);
            EXPECT_TRUE(dialog.chkRemindWhenClosed->isChecked());
            EXPECT_TRUE(dialog.chkRemindWhenClosed->isEnabled());
            dialog.show();
            choose(dialog, false);
        }
        EXPECT_FALSE(QFile::exists(entry));
    }
    qputenv("XDG_CONFIG_HOME", before);
}

} // namespace
