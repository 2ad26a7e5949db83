// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/ReminderAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace qm::reminders
{

namespace
{

const QString kFileName = u"quillmere-reminders.desktop"_s;

// An argument in double quotes, with the characters that keep a meaning there escaped, and a
// percent sign doubled so that it is no field code.
QString quoted(const QString& argument)
{
    QString text;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            text += u'\\';
        text += c;
    }
    return u'"' + text.replace(u"%"_s, u"%%"_s) + u'"';
}

// A value of the entry's file: a backslash, a line end and a tab written as escapes.
QString escapedValue(const QString& value)
{
    QString text;
    for (const QChar c : value) {
        if (c == u'\\')
            text += u"\\\\"_s;
        else if (c == u'\n')
            text += u"\\n"_s;
        else if (c == u'\t')
            text += u"\\t"_s;
        else if (c == u'\r')
            text += u"\\r"_s;
        else
            text += c;
    }
    return text;
}

} // namespace

QString ReminderAutostart::entryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(u"autostart/"_s + kFileName);
}

bool ReminderAutostart::isOn()
{
    return QFile::exists(entryPath());
}

QString ReminderAutostart::execLine(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& argument : arguments)
        parts.append(quoted(argument));
    return escapedValue(parts.join(u' '));
}

bool ReminderAutostart::turnOn(const QString& program, const QString& diary)
{
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry = u"[Desktop Entry]\nType=Application\nName=Quillmere reminders\n"
                          u"Comment=Reminds of the appointments of a Quillmere diary\n"
                          u"Exec="_s +
                          execLine({program, u"--reminders"_s, diary}) +
                          u"\nTerminal=false\nNoDisplay=true\n"_s;
    file.write(entry.toUtf8());
    return file.commit();
}

bool ReminderAutostart::turnOff()
{
    QFile::remove(entryPath());
    return !isOn();
}

} // namespace qm::reminders
