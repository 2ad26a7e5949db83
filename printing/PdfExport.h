// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PageRequest.h"

#include <QString>

namespace qm::printing
{

struct PdfExportResult {
    bool ok = false;
    // What was written, or why nothing was.
    QString message;
};

// Writes the pages of a request of a database file into a PDF file: A4 paper (US Letter where
// the locale measures in inches), the request's preferred orientation, margins of 12 mm. The
// database is only read. The PDF appears whole or not at all (SafeFileWriter): an existing file
// of that name is replaced only once the new one is complete and on the disk, and never when it
// is the database itself; a failure is told with its reason. The PDF is readable by no one the
// database does not let read it.
PdfExportResult exportPdf(const QString& databasePath, const QString& pdfPath,
                          const PageRequest& request);

} // namespace qm::printing
