// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/DavAnswer.h"

#include <QXmlStreamReader>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace qm::sync
{

namespace
{

// Elements are matched by namespace URI and local name, never by prefix, so `<d:href>` and `<href
// xmlns="DAV:">` match alike.
const QString kDav = u"DAV:"_s;
const QString kCalDav = u"urn:ietf:params:xml:ns:caldav"_s;

// An element of an answer, with the text directly inside it.
struct Element {
    // Holds only the character data that falls directly inside this element, joined in document
    // order; the text of children stays with the children.
    QString ns;
    QString name;
    QString text;
    // Read for every element; it is empty when the attribute is absent.
    QString nameAttribute; // the name="" of a CalDAV comp
    std::vector<std::unique_ptr<Element>> children;

    bool is(const QString& space, QStringView local) const { return ns == space && name == local; }
    // Returns the first direct child that matches, or null; deeper descendants and later matches
    // are not looked at.
    const Element* child(const QString& space, QStringView local) const
    {
        for (const auto& c : children)
            if (c->is(space, local))
                return c.get();
        return nullptr;
    }
};

// The whole document as elements, within the bounds.
std::unique_ptr<Element> readTree(QByteArrayView xml, const XmlBounds& bounds)
{
    // The tree is built in one pass, with a stack of the elements still open. Document type
    // declarations and entity references are refused outright, so no declared entity can expand
    // the text.
    QXmlStreamReader reader(xml.toByteArray());
    std::unique_ptr<Element> root;
    // Raw pointers into the tree owned by root. They stay valid because moving a unique_ptr into a
    // children vector does not move the Element it points to.
    std::vector<Element*> open;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw MalformedAnswer("a document type declaration");
        case QXmlStreamReader::EntityReference:
            throw MalformedAnswer("an undeclared entity");
        case QXmlStreamReader::StartElement: {
            // The count covers every element of the document. The depth check reads the stack
            // before the push, so with maxDepth 3 the root and two levels below it are accepted
            // and a fourth level throws.
            if (++elements > bounds.maxElements)
                throw MalformedAnswer("too many elements");
            if (static_cast<int>(open.size()) >= bounds.maxDepth)
                throw MalformedAnswer("elements nested too deep");
            auto element = std::make_unique<Element>();
            element->ns = reader.namespaceUri().toString();
            element->name = reader.name().toString();
            element->nameAttribute = reader.attributes().value(u"name"_s).toString();
            // Taken before the move, since the unique_ptr is empty afterwards.
            Element* raw = element.get();
            if (open.empty()) {
                if (root)
                    throw MalformedAnswer("a second root element");
                root = std::move(element);
            } else {
                open.back()->children.push_back(std::move(element));
            }
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace between elements lands here too, which is why readers of text trim it.
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so whether the document was well-formed is only known
    // here.
    if (reader.hasError())
        throw MalformedAnswer("not well-formed XML");
    if (!root)
        throw MalformedAnswer("no root element");
    return root;
}

QString hrefText(const Element& element)
{
    return element.text.trimmed();
}

// Only 2xx propstats reach this function. A property that appears twice overwrites the first,
// except component names and home hrefs, which accumulate.
void readProp(const Element& prop, Multistatus::Response& response)
{
    for (const auto& p : prop.children) {
        if (p->is(kDav, u"getetag")) {
            response.etag = p->text.trimmed();
        } else if (p->is(kCalDav, u"calendar-data")) {
            response.hasCalendarData = true;
            // Kept as UTF-8 and untrimmed, because this is the resource's body.
            response.calendarData = p->text.toUtf8();
        } else if (p->is(kDav, u"displayname")) {
            response.displayName = p->text.trimmed();
        } else if (p->is(kDav, u"resourcetype")) {
            response.collection = p->child(kDav, u"collection") != nullptr;
            response.calendar = p->child(kCalDav, u"calendar") != nullptr;
        } else if (p->is(kCalDav, u"supported-calendar-component-set")) {
            response.hasComponentSet = true;
            for (const auto& comp : p->children)
                if (comp->is(kCalDav, u"comp"))
                    response.components.append(comp->nameAttribute.trimmed().toUpper());
        } else if (p->is(kDav, u"supported-report-set")) {
            for (const auto& supported : p->children) {
                const Element* report = supported->is(kDav, u"supported-report")
                                            ? supported->child(kDav, u"report")
                                            : nullptr;
                // Only `supported-report/report/sync-collection` counts; a bare sync-collection
                // element elsewhere does not.
                if (report && report->child(kDav, u"sync-collection"))
                    response.syncCollection = true;
            }
        } else if (p->is(kDav, u"current-user-principal")) {
            if (const Element* href = p->child(kDav, u"href"))
                response.principal = hrefText(*href);
        } else if (p->is(kCalDav, u"calendar-home-set")) {
            for (const auto& href : p->children)
                if (href->is(kDav, u"href") && !hrefText(*href).isEmpty())
                    response.calendarHomes.append(hrefText(*href));
        }
    }
}

// Returns 0 when there is no status child at all, but throws when one is present and does not
// parse. Callers use 0 to mean "absent".
int statusOf(const Element& parent)
{
    const Element* status = parent.child(kDav, u"status");
    if (!status)
        return 0;
    const int code = statusCodeOfLine(status->text.trimmed());
    if (code == 0)
        throw MalformedAnswer("a status that is no status line");
    return code;
}

void readResponse(const Element& element, Multistatus& into)
{
    QStringList hrefs;
    for (const auto& c : element.children)
        if (c->is(kDav, u"href"))
            hrefs.append(hrefText(*c));
    // An empty href would make every href check downstream meaningless, so the whole answer is
    // refused.
    if (hrefs.isEmpty() || hrefs.contains(QString()))
        throw MalformedAnswer("a response without an href");

    Multistatus::Response response;
    response.status = statusOf(element);
    bool propstats = false;
    for (const auto& c : element.children) {
        if (!c->is(kDav, u"propstat"))
            continue;
        propstats = true;
        const int status = statusOf(*c);
        if (status == 0)
            throw MalformedAnswer("a propstat without a status");
        const Element* prop = c->child(kDav, u"prop");
        // Properties under a non-2xx propstat (for example 404 for an unknown property) are
        // skipped, so they keep their defaults.
        if (prop && status >= 200 && status < 300)
            readProp(*prop, response);
    }
    // A response may carry a status of its own, propstats, or both; response.status stays 0 when
    // it has only propstats.
    if (response.status == 0 && !propstats)
        throw MalformedAnswer("a response without a status");
    // Two hrefs with one 404 status give two entries, each with status 404. Properties cannot be
    // shared out that way, so the combination with propstats throws.
    if (propstats && hrefs.size() > 1)
        throw MalformedAnswer("properties for more than one href");
    // A status for several hrefs stands for each of them.
    for (const QString& href : hrefs) {
        response.href = href;
        into.responses.append(response);
    }
}

bool isTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Allows every byte from 0x21 upward except the double quote and DEL, so space, control
    // characters and quotes inside the tag make it invalid.
    return u == 0x21 || (u >= 0x23 && u <= 0x7e) || u >= 0x80;
}

bool hasDotSegment(const QString& path)
{
    // Only whole segments count: "/cal/../x" is true, "/cal/..x" is false.
    const QStringList segments = path.split(u'/');
    return segments.contains(u"."_s) || segments.contains(u".."_s);
}

} // namespace

Multistatus parseMultistatus(QByteArrayView xml, const XmlBounds& bounds)
{
    const std::unique_ptr<Element> root = readTree(xml, bounds);
    if (!root->is(kDav, u"multistatus"))
        throw MalformedAnswer("not a multistatus");
    Multistatus result;
    // Unknown children of the root are skipped. With several sync-token elements, the last one
    // wins.
    for (const auto& c : root->children) {
        if (c->is(kDav, u"response"))
            readResponse(*c, result);
        else if (c->is(kDav, u"sync-token"))
            result.syncToken = c->text.trimmed();
    }
    return result;
}

// Builds one "{namespace}name" string for each child of a DAV error root. A malformed body, or one
// whose root is not DAV error, yields an empty list instead of throwing.
QStringList davErrorConditions(QByteArrayView xml, const XmlBounds& bounds)
{
    QStringList conditions;
    try {
        const std::unique_ptr<Element> root = readTree(xml, bounds);
        if (root->is(kDav, u"error"))
            for (const auto& c : root->children)
                conditions.append(u'{' + c->ns + u'}' + c->name);
    } catch (const MalformedAnswer&) {
        conditions.clear();
    }
    return conditions;
}

// "HTTP/1.1 404 Not Found" gives 404. "HTTP/1.1 4040" gives 0, because the fourth character is not
// a space, and "HTTP/1.1 099" gives 0 because it is under 100. Zero is the "no status" value used
// by statusOf.
int statusCodeOfLine(QStringView line)
{
    // HTTP-version SP 3DIGIT [SP reason-phrase]
    if (!line.startsWith(u"HTTP/"))
        return 0;
    const qsizetype space = line.indexOf(u' ');
    if (space < 0 || line.size() < space + 4)
        return 0;
    const QStringView digits = line.mid(space + 1, 3);
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return 0;
    if (line.size() > space + 4 && line.at(space + 4) != u' ')
        return 0;
    const int code = digits.toInt();
    return code >= 100 ? code : 0;
}

// Returns the header exactly as trimmed, with any W/ prefix and the quotes kept, so `W/"a1"` comes
// back whole. `""` is accepted as an empty tag, while `a1` without quotes gives nothing.
std::optional<QString> parseEtag(QByteArrayView header)
{
    QByteArrayView value = header.trimmed();
    QByteArrayView tag = value;
    if (tag.startsWith("W/"))
        tag = tag.sliced(2);
    if (tag.size() < 2 || !tag.startsWith('"') || !tag.endsWith('"'))
        return std::nullopt;
    for (char c : tag.sliced(1, tag.size() - 2))
        if (!isTokenChar(c))
            return std::nullopt;
    // Latin-1 maps each byte to one character, so bytes from 0x80 up survive unchanged.
    return QString::fromLatin1(value);
}

bool isWeakEtag(QStringView etag)
{
    return etag.startsWith(u"W/");
}

std::optional<QUrl> redirectTarget(const QUrl& from, QByteArrayView location)
{
    const QUrl relative = QUrl::fromEncoded(location.trimmed().toByteArray(), QUrl::StrictMode);
    if (!relative.isValid() || location.trimmed().isEmpty())
        return std::nullopt;
    const QUrl target = from.resolved(relative);
    if (target.scheme() != from.scheme() || target.host() != from.host() ||
        target.port(-1) != from.port(-1) || !target.userInfo().isEmpty())
        return std::nullopt;
    return target.adjusted(QUrl::RemoveFragment);
}

std::optional<QUrl> memberUrl(const QUrl& collection, const QString& href)
{
    // An encoded slash would make a path that reads as a member here and as another resource
    // on the server.
    const QUrl relative = QUrl::fromEncoded(href.toUtf8(), QUrl::StrictMode);
    // The dot-segment test runs on the decoded relative path, so "%2e%2e" is caught as "..". It is
    // repeated on the resolved path further down.
    if (href.isEmpty() || !relative.isValid() || href.contains(u"%2f"_s, Qt::CaseInsensitive) ||
        href.contains(u"%5c"_s, Qt::CaseInsensitive) ||
        hasDotSegment(relative.path(QUrl::FullyDecoded)))
        return std::nullopt;
    const QUrl target = collection.resolved(relative);
    if (target.scheme() != collection.scheme() || target.host() != collection.host() ||
        target.port(-1) != collection.port(-1) || !target.userInfo().isEmpty() ||
        target.hasQuery() || target.hasFragment())
        return std::nullopt;
    // The trailing slash keeps siblings out. For "/cal/work", the href "/cal/workshop/a.ics"
    // fails, "/cal/work/" fails for being the collection itself, and "/cal/work/a.ics" passes.
    QString base = collection.path(QUrl::FullyDecoded);
    if (!base.endsWith(u'/'))
        base += u'/';
    const QString path = target.path(QUrl::FullyDecoded);
    if (!path.startsWith(base) || path.size() == base.size() || hasDotSegment(path))
        return std::nullopt;
    return target;
}

} // namespace qm::sync
