// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the package's changelog from CHANGELOG.md in the form Debian's tools read: one entry per
// release, its items as "*" lines wrapped at 80 columns, closed by the maintainer and the day.
//
//   qm_debian_changelog CHANGELOG.md PACKAGE "MAINTAINER <ADDRESS>" OUTPUT
//
// A release is a "## VERSION — YYYY-MM-DD" heading; "- " items (and items nested under them) and
// plain paragraphs below it become the entry's lines.
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

constexpr int kWidth = 80;

struct Item {
    int depth = 0; // 0 for a top-level item, 1 for one nested under it
    QString text;
};

struct Release {
    QString version;
    QDate day;
    QList<Item> items;
};

// Markdown's inline marks mean nothing in a plain-text changelog.
QString plain(QString text)
{
    return text.remove(u'`').replace(u"**"_s, QString());
}

// The text wrapped to the width, the first line after `first`, the others after `rest`.
QStringList wrapped(const QString& text, const QString& first, const QString& rest)
{
    QStringList lines;
    QString line = first;
    bool empty = true;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!empty && line.size() + 1 + word.size() > kWidth) {
            lines << line;
            line = rest;
            empty = true;
        }
        line += (empty ? QString() : u" "_s) + word;
        empty = false;
    }
    lines << line;
    return lines;
}

QList<Release> releases(const QString& markdown)
{
    static const QRegularExpression heading(u"^## (\\S+) \\S+ (\\d{4}-\\d{2}-\\d{2})\\s*$"_s);
    static const QRegularExpression bullet(u"^( *)- (.*)$"_s);
    QList<Release> result;
    for (const QString& line : markdown.split(u'\n')) {
        const QRegularExpressionMatch release = heading.match(line);
        if (release.hasMatch()) {
            result.append(Release{
                release.captured(1), QDate::fromString(release.captured(2), Qt::ISODate), {}});
            continue;
        }
        if (result.isEmpty() || line.startsWith(u'#'))
            continue;
        QList<Item>& items = result.last().items;
        const QRegularExpressionMatch item = bullet.match(line);
        if (item.hasMatch())
            items.append(Item{item.captured(1).isEmpty() ? 0 : 1, plain(item.captured(2))});
        else if (line.trimmed().isEmpty())
            items.append(Item{}); // ends a paragraph; a continuation line never follows it
        else if (!items.isEmpty() && !items.last().text.isEmpty())
            items.last().text += u' ' + plain(line.trimmed());
        else
            items.append(Item{0, plain(line.trimmed())});
    }
    return result;
}

QString entry(const Release& release, const QString& package, const QString& maintainer)
{
    QString text = u"%1 (%2) unstable; urgency=medium\n\n"_s.arg(package, release.version);
    for (const Item& item : release.items) {
        if (item.text.isEmpty())
            continue;
        const QStringList lines = item.depth == 0 ? wrapped(item.text, u"  * "_s, u"    "_s)
                                                  : wrapped(item.text, u"    - "_s, u"      "_s);
        text += lines.join(u'\n') + u'\n';
    }
    // RFC 5322 dates, in English whatever the builder's language.
    const QLocale c(QLocale::C);
    text += u"\n -- %1  %2 12:00:00 +0000\n"_s.arg(maintainer,
                                                   c.toString(release.day, u"ddd, dd MMM yyyy"_s));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: qm_debian_changelog CHANGELOG.md PACKAGE MAINTAINER OUTPUT\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qm_debian_changelog: cannot read %s\n", argv[1]);
        return 1;
    }
    const QList<Release> found = releases(QString::fromUtf8(in.readAll()));
    if (found.isEmpty()) {
        std::fprintf(stderr, "qm_debian_changelog: %s names no release\n", argv[1]);
        return 1;
    }
    QStringList entries;
    for (const Release& release : found) {
        if (!release.day.isValid()) {
            std::fprintf(stderr, "qm_debian_changelog: release %s has no valid day\n",
                         release.version.toLocal8Bit().constData());
            return 1;
        }
        entries << entry(release, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QFile out(QString::fromLocal8Bit(argv[4]));
    if (!out.open(QIODevice::WriteOnly) || out.write(entries.join(u'\n').toUtf8()) < 0 ||
        !out.flush()) {
        std::fprintf(stderr, "qm_debian_changelog: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
