// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue lupdate writes at build time holds the program's texts under the contexts the
// running program asks for them, and a translation compiled from it is found and used for the
// user's language.
#include "app/AuthorFrm.h"
#include "calendar/frmCalendar.h"
#include "dbwindow/frmMain.h"
#include "tests/support/TempDir.h"
#include "translations/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using Message = std::pair<QString, QString>; // context, English text

// Reads a .ts catalogue as XML: each <name> element sets the current context, and each <source>
// element after it is recorded under that context. A file that fails to open or parse is reported
// as a test failure, but whatever was read is still returned.
QSet<Message> catalogueMessages(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QSet<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            messages.insert({context, xml.readElementText()});
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// className() gives the fully qualified class name, such as qm::dbwindow::frmMain, which is the
// context form used in the .ts file written below.
QString contextOf(const QMetaObject& window)
{
    return QString::fromLatin1(window.className());
}

TEST(SourceCatalogue, HoldsTheTextsOfEveryPartUnderTheContextsTheProgramAsksFor)
{
    // QM_SOURCE_CATALOGUE is a path supplied to the build, so the test reads the catalogue made in
    // the same build.
    const QSet<Message> messages = catalogueMessages(QStringLiteral(QM_SOURCE_CATALOGUE));
    // A window's tr() asks under its class's full name, so lupdate must have read it the same.
    const QString main = contextOf(qm::dbwindow::frmMain::staticMetaObject);
    const QString calendar = contextOf(qm::calendar::frmCalendar::staticMetaObject);
    const QString about = contextOf(qm::app::AuthorFrm::staticMetaObject);
    const QList<Message> expected{
        {about, u"&Close"_s},
        {main, u"C&reate Database"_s},
        {main, u"Quillmere Create / Open Database Menu"_s},
        {main, u"File %1 created successfully."_s},
        {main, u"All Files (*.*) | *.* | Database Files *.mdb | *.mdb"_s},
        {u"FileRules"_s, u"Illegal character in file name."_s},
        {calendar, u"Quillmere - 32-Bit Personal Information Manager"_s},
        {calendar, u"Hold down the <Ctrl> Key and check on days to select more than one at a "
                   u"time."_s},
        {u"Category"_s, u"Vacation"_s},
        {u"StoreError"_s, u"The file %1 is in use by another program. Try again when that "
                          u"program has let go of it."_s},
        {u"CommandLine"_s, u"Show the command-line help and exit."_s},
        {u"Exchange"_s, u"The file %1 was not found."_s},
        {u"Sync"_s, u"The calendar server %1 did not accept the user name and password."_s},
    };
    // Each pair is checked on its own, so every missing text is reported with its context rather
    // than stopping at the first.
    for (const Message& message : expected)
        EXPECT_TRUE(messages.contains(message))
            << message.first.toStdString() << ": " << message.second.toStdString();
}

TEST(SourceCatalogue, ATranslationOfTheUsersLanguageIsLoadedAndUsed)
{
    qm::test::TempDir folder;
    // lrelease turns this into quillmere_de.qm beside it, which matches the quillmere_ prefix and
    // _ separator that installTranslations loads.
    const QString ts = folder.file(u"quillmere_de.ts"_s);
    {
        QFile file(ts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // &amp; is the XML escape of &, so the source reads "C&reate Database", exactly what
        // frmMain::tr asks for.
        file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context><name>qm::dbwindow::frmMain</name>
<message><source>C&amp;reate Database</source><translation>Datenbank &amp;anlegen</translation></message>
</context>
</TS>
)");
    }
    QProcess lrelease;
    lrelease.start(QStringLiteral(QM_LRELEASE), {u"-silent"_s, ts});
    // Waits at most 30 seconds; a hung or missing lrelease fails here instead of blocking the run.
    ASSERT_TRUE(lrelease.waitForFinished(30000));
    ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();

    // The folder has no French file, so the result is false and the text stays English, even
    // though a qtbase translator may still be installed.
    EXPECT_FALSE(qm::translations::installTranslations(QLocale(u"fr_FR"_s), {folder.path()}));
    EXPECT_EQ(qm::dbwindow::frmMain::tr("C&reate Database"), u"C&reate Database"_s);

    // de_AT falls back to the German file, as the user would expect.
    ASSERT_TRUE(qm::translations::installTranslations(QLocale(u"de_AT"_s), {folder.path()}));
    EXPECT_EQ(qm::dbwindow::frmMain::tr("C&reate Database"), u"Datenbank &anlegen"_s);
    // The window is built only after the translator is installed, so its create button is expected
    // to carry the German text too.
    qm::dbwindow::frmMain window;
    EXPECT_EQ(window.btnCreate->text(), u"Datenbank &anlegen"_s);
    // installTranslations makes its translators children of the application, so removing those
    // children restores English for later tests in the same process.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator);
}

} // namespace
