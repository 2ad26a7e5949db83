// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual page from its template, with the OPTIONS taken from the table the program's
// command line is parsed with, so that the page lists exactly the options that exist.
//
//   qm_manpage TEMPLATE OUTPUT
#include "app/CommandLineOption.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

// Text of a description as roff shows it literally.
QString roffText(QString text)
{
    text.replace(u"\\"_s, u"\\e"_s);
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(u"\\&"_s);
    return text;
}

// Dashes of options as roff prints them: a minus sign, never a hyphen.
QString roffDashes(QString text)
{
    return text.replace(u"-"_s, u"\\-"_s);
}

// A description whose options ("--export-ics") are printed with minus signs; the hyphens of
// words stay.
QString roffDescription(const QString& text)
{
    static const QRegularExpression option(u"(?<![\\w-])--[a-z][a-z-]*"_s);
    const QString roff = roffText(text);
    QString result;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : option.globalMatch(roff)) {
        result += roff.mid(done, match.capturedStart() - done) + roffDashes(match.captured());
        done = match.capturedEnd();
    }
    return result + roff.mid(done);
}

// One line for each task done without a window, under the SYNOPSIS's first line.
QString synopsisSection()
{
    QString section;
    for (const qm::app::CommandLineOption& option : qm::app::programOptions()) {
        if (option.operands.isEmpty())
            continue;
        section += u".br\n.B quillmere\n.B "_s +
                   roffDashes(qm::app::dashedNames(option).constLast()) + u"\n.I "_s +
                   option.operands + u'\n';
        if (!option.usageOptions.isEmpty())
            section += roffDashes(roffText(option.usageOptions)) + u'\n';
    }
    return section;
}

QString optionsSection()
{
    QString section;
    for (const qm::app::CommandLineOption& option : qm::app::programOptions()) {
        QStringList names;
        for (const QString& name : qm::app::dashedNames(option))
            names.append(u"\\fB"_s + roffDashes(name) + u"\\fR"_s);
        QString tag = names.join(u", "_s);
        if (!option.valueName.isEmpty())
            tag += u" \\fI"_s + option.valueName + u"\\fR"_s;
        if (!option.operands.isEmpty())
            tag += u" \\fI"_s + option.operands + u"\\fR"_s;
        section += u".TP\n"_s + tag + u'\n' + roffDescription(option.description) + u'\n';
    }
    return section;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: qm_manpage TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "qm_manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    QString page = QString::fromUtf8(in.readAll());
    const QString optionsMarker = u".\\\" program-options\n"_s;
    const QString synopsisMarker = u".\\\" program-tasks\n"_s;
    if (!page.contains(optionsMarker) || !page.contains(synopsisMarker)) {
        std::fprintf(stderr, "qm_manpage: %s lacks the options or the tasks marker\n", argv[1]);
        return 1;
    }
    page.replace(optionsMarker, optionsSection());
    page.replace(synopsisMarker, synopsisSection());
    QFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 ||
        !out.flush()) {
        std::fprintf(stderr, "qm_manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
