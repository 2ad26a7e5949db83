// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace qm::translations
{

QStringList translationFolders()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral(QM_TRANSLATIONS_FROM_BINARY))),
            QDir::cleanPath(programFolder.filePath(u"../translations"_s))};
}

bool installTranslations(const QLocale& locale, const QStringList& folders)
{
    QCoreApplication* app = QCoreApplication::instance();
    bool found = false;
    for (const QString& folder : folders) {
        // The translator belongs to the application and lives as long as it does.
        auto* own = new QTranslator(app);
        if (own->load(locale, u"quillmere"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(own);
            found = true;
            break;
        }
        delete own;
    }
    // Qt's own texts (Yes, No, Cancel, the file dialog) in the same language, where installed.
    auto* qt = new QTranslator(app);
    if (qt->load(locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return found;
}

} // namespace qm::translations
