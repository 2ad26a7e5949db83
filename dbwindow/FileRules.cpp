#include "dbwindow/FileRules.h"

#include "common/Platform.h"

#include <QFile>
#include <array>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

namespace
{

struct FileErrorMessage {
    QString text;
    QString title;
};

const std::array<FileErrorMessage, 5>& fileErrorMessages()
{
    static const std::array<FileErrorMessage, 5> messages{{
        {u"Could not create database."_s, u"File Creation Failure"_s},
        {u"Maximum of 8 characters in file name."_s, u"File Name Error"_s},
        {u"Do not enter secondary filename extension."_s, u"File Name Error"_s},
        {u"Illegal character in file name."_s, u"Bad File Name Error"_s},
        {u"File already exists."_s, u"Duplicate File Name"_s},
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
        platform().MsgBox(message.text, kMbOkStop, message.title);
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
