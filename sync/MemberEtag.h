// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::sync
{

// A member of a calendar collection and its current ETag, both as the server gave them.
struct MemberEtag {
    QString href;
    QString etag;
};

} // namespace qm::sync
