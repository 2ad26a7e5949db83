// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/MalformedAnswer.h"
#include "sync/Multistatus.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace qm::sync
{

// Reading a calendar server's answers from their bytes alone, so that every path through them
// can be tried without a network.

struct XmlBounds {
    int maxDepth = 32;
    int maxElements = 500000;
};

// A multistatus document (RFC 4918, RFC 6578, RFC 4791): throws MalformedAnswer for anything
// that is not well-formed XML with a DAV:multistatus root, for a DTD, for deeper or more
// elements than the bounds, and for a response without a readable status.
Multistatus parseMultistatus(QByteArrayView xml, const XmlBounds& bounds = {});

// The preconditions named in a DAV:error body, each as {namespace}name, e.g.
// "{DAV:}valid-sync-token"; empty for any other body.
QStringList davErrorConditions(QByteArrayView xml, const XmlBounds& bounds = {});

// The code of a status line, "HTTP/1.1 404 Not Found" -> 404; 0 when it is not one.
int statusCodeOfLine(QStringView line);

// An ETag header's entity-tag as received, with its quotes (and W/ when weak); nothing when the
// value is not one entity-tag.
std::optional<QString> parseEtag(QByteArrayView header);
bool isWeakEtag(QStringView etag);

// Where a redirect's Location leads from the request's URL, when that is the same scheme, host
// and port; nothing otherwise, or when the value is no URL.
std::optional<QUrl> redirectTarget(const QUrl& from, QByteArrayView location);

// The address of an href of an answer about a collection, when it names a member of that
// collection: the same scheme, host and port, below the collection's path and not the collection
// itself, with no "." or ".." segment and no encoded slash. Nothing otherwise.
std::optional<QUrl> memberUrl(const QUrl& collection, const QString& href);

} // namespace qm::sync
