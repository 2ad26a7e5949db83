#include "common/CurrentDatabase.h"

namespace qm
{

QString& CurrentDatabase()
{
    static QString path;
    return path;
}

} // namespace qm
