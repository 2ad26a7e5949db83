// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbwindow/FileRules.h"

#include "common/Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <array>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

namespace
{

// Kept in English and translated when shown.
struct FileErrorMessage {
    const char* text;
    const char* title;
};

const std::array<FileErrorMessage, 5>& fileErrorMessages()
{
    static const std::array<FileErrorMessage, 5> messages{{
        {QT_TRANSLATE_NOOP("FileRules", "Could not create database."),
         QT_TRANSLATE_NOOP("FileRules", "File Creation Failure")},
        {QT_TRANSLATE_NOOP("FileRules", "Maximum of 8 characters in file name."),
         QT_TRANSLATE_NOOP("FileRules", "File Name Error")},
        {QT_TRANSLATE_NOOP("FileRules", "Do not enter secondary filename extension."),
         QT_TRANSLATE_NOOP("FileRules", "File Name Error")},
        {QT_TRANSLATE_NOOP("FileRules", "Illegal character in file name."),
         QT_TRANSLATE_NOOP("FileRules", "Bad File Name Error")},
        {QT_TRANSLATE_NOOP("FileRules", "File already exists."),
         QT_TRANSLATE_NOOP("FileRules", "Duplicate File Name")},
    }};
    return messages;
}

// Upper-cases one character the way the name rules compare it: by character code, one UTF-16
// unit at a time. Only a to z change, so every letter outside them (an accented one, a dotless i
// whose capital would be "I") stays above "Z" and is refused.
char16_t upper(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= u'a' && code <= u'z') ? static_cast<char16_t>(code - u'a' + u'A') : code;
}

bool isLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

} // namespace

bool CheckDatabaseName(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (name.size() > 8) {
        ShowFileError(kNameTooLong);
        return false;
    }
    if (name.contains(u'.')) {
        ShowFileError(kNameHasExtension);
        return false;
    }
    const char16_t first = upper(name.front());
    if (first < u'A' || (first > u'Z' && first != u'_')) {
        ShowFileError(kIllegalCharacter);
        return false;
    }
    for (qsizetype i = 1; i < name.size(); ++i) {
        const char16_t c = upper(name[i]);
        if (!isLetter(c) && c != u'_' && !(c >= u'0' && c <= u'9')) {
            ShowFileError(kIllegalCharacter);
            return false;
        }
    }
    return true;
}

void ShowFileError(int code)
{
    platform().Beep();
    if (code >= 0 && code < static_cast<int>(fileErrorMessages().size())) {
        const FileErrorMessage& message = fileErrorMessages()[static_cast<std::size_t>(code)];
        platform().MsgBox(QCoreApplication::translate("FileRules", message.text), kMbOkStop,
                          QCoreApplication::translate("FileRules", message.title));
    }
    platform().setScreenPointer(kPointerArrow);
}

bool DatabaseFileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Opening a pipe for reading would wait for a writer, and a folder opens on some systems:
    // only a plain file is tried.
    std::error_code error;
    const auto status =
        std::filesystem::status(std::filesystem::path(path.toStdU16String()), error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    file.close();
    return opened;
}

QChar folderSeparator()
{
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

QString composeFullPath(const QString& folder, const QString& name)
{
    QString full = folder;
#ifdef Q_OS_WIN
    const bool closed = full.endsWith(u'\\');
#else
    // A folder typed the Windows way is closed as well.
    const bool closed = full.endsWith(u'/') || full.endsWith(u'\\');
#endif
    if (!closed)
        full += folderSeparator();
    full += name;
    full += u".mdb"_s;
    return full;
}

} // namespace qm::dbwindow
