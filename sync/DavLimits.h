// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm::sync
{

// The bounds put on a calendar server's answers, which come from outside.
struct DavLimits {
    // The whole of one request, from sending to the last byte of its answer.
    int timeoutMs = 30000;
    // One answer's body; a larger one is cut off and refused.
    qint64 maxAnswerBytes = 16 * 1024 * 1024;
    // Redirects followed for one request, each to the same scheme, host and port.
    int maxRedirects = 5;
    // The resources asked for in one calendar-multiget.
    int multigetBatch = 50;
    // Nesting of the elements of one XML answer, and their number.
    int maxXmlDepth = 32;
    int maxXmlElements = 500000;
};

} // namespace qm::sync
