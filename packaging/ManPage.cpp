// Writes the manual page from its template, with the OPTIONS taken from the table the program's
// command line is parsed with, so that the page lists exactly the options that exist.
//
//   qm_manpage TEMPLATE OUTPUT
#include "app/CommandLineOption.h"

#include <QFile>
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

QString optionsSection()
{
    QString section;
    for (const qm::app::CommandLineOption& option : qm::app::programOptions()) {
        QStringList names;
        for (QString name : qm::app::dashedNames(option))
            names.append(u"\\fB"_s + name.replace(u"-"_s, u"\\-"_s) + u"\\fR"_s);
        QString tag = names.join(u", "_s);
        if (!option.valueName.isEmpty())
            tag += u" \\fI"_s + option.valueName + u"\\fR"_s;
        section += u".TP\n"_s + tag + u'\n' + roffText(option.description) + u'\n';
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
    const QString marker = u".\\\" program-options\n"_s;
    if (!page.contains(marker)) {
        std::fprintf(stderr, "qm_manpage: %s has no options marker\n", argv[1]);
        return 1;
    }
    page.replace(marker, optionsSection());
    QFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 ||
        !out.flush()) {
        std::fprintf(stderr, "qm_manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
