// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loading the translation of the program's texts for the user's language. The program's texts are
// English in the sources; a translation is a quillmere_<language>.qm file compiled from a .ts
// file of translations/. Qt's own translation of its standard buttons and dialogs is loaded with
// it where the system has one.

#include <QLocale>
#include <QString>
#include <QStringList>

namespace qm::translations
{

// The folders searched for the program's .qm files: the installed share folder next to the
// program's own, then the build folder's translations/ (for a program run from its build folder).
QStringList translationFolders();

// Installs into the running application the translation of the program's texts that best fits
// the locale's languages (de_AT, de, ...), found in the first of the folders that has one, and
// Qt's own translation for that locale. Gives whether a translation of the program's texts was
// installed; without one the English texts stay.
bool installTranslations(const QLocale& locale, const QStringList& folders);

} // namespace qm::translations
