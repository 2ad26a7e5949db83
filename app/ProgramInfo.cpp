// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramInfo.h"

using namespace Qt::StringLiterals;

namespace qm::app
{

QString versionNumber()
{
    // QM_VERSION is supplied by the build as a string literal; main also passes this number to the
    // application as its version.
    return QString::fromLatin1(QM_VERSION);
}

QString programVersion()
{
    return u"Quillmere "_s + versionNumber();
}

QString licenceNotice()
{
    return u"Copyright (C) 2026 The Quillmere developers\n"
           u"License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           u"This is free software: you are free to change and redistribute it.\n"
           u"There is NO WARRANTY, to the extent permitted by law.\n"_s;
}

QString desktopId()
{
    // QM_APP_ID also comes from the build, so it names the same desktop entry the build installs.
    return QString::fromLatin1(QM_APP_ID);
}

} // namespace qm::app
