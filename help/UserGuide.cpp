// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/UserGuide.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qm::help
{

QString userGuideMarkdown()
{
    QFile guide(u":/quillmere/user-guide.md"_s);
    // A resource of the program itself: it is there, or the build is broken.
    if (!guide.open(QIODevice::ReadOnly))
        return QCoreApplication::translate(
            "UserGuide", "# Quillmere Help\n\nThe user guide is missing from this build.\n");
    return QString::fromUtf8(guide.readAll());
}

} // namespace qm::help
