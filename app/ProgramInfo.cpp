#include "app/ProgramInfo.h"

using namespace Qt::StringLiterals;

namespace qm::app
{

QString versionNumber()
{
    return QString::fromLatin1(QM_VERSION);
}

QString programVersion()
{
    return u"Quillmere "_s + versionNumber();
}

QString desktopId()
{
    return QString::fromLatin1(QM_APP_ID);
}

} // namespace qm::app
