#include "calendar/ErrorReport.h"

#include "common/Platform.h"
#include "store/StoreError.h"

using namespace Qt::StringLiterals;

namespace qm::calendar
{

QString errorTitle()
{
    return u"Error Condition Detected"_s;
}

void reportStoreError(const QString& what, const store::StoreError& error)
{
    platform().MsgBox(what + u"\n\n"_s + error.text() + u" (Error #: "_s +
                          QString::number(error.number()) + u')',
                      kMbOkStop, errorTitle());
}

} // namespace qm::calendar
