// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/frmHelp.h"

#include "common/ProgramKeys.h"
#include "common/Twips.h"
#include "help/UserGuide.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::help
{

namespace
{

constexpr int kWidth = 11400;
constexpr int kHeight = 9000;

// The key tables read as lists of rows: one thin grey rule between cells instead of a double
// border around each, and a little room around the text.
void tidyTables(QTextDocument* document)
{
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderBrush(QColor(200, 200, 200));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        table->setFormat(format);
    }
}

} // namespace

frmHelp::frmHelp(QWidget* parent) : Form(parent)
{
    setWindowTitle(tr("Quillmere Help"));
    setWindowFlags(Qt::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    txtGuide = new QTextBrowser(this);
    txtGuide->setObjectName(u"txtGuide"_s);
    txtGuide->setAccessibleName(tr("User guide"));
    txtGuide->setOpenExternalLinks(true);
    txtGuide->setMarkdown(userGuideMarkdown());
    txtGuide->document()->setDocumentMargin(10);
    tidyTables(txtGuide->document());
    layout->addWidget(txtGuide);
    resize(twips::toPixels(QSize(kWidth, kHeight)));
    // Ctrl+Q and F1 work here as in every window of the program.
    ProgramKeys::addMissing(this);
}

void frmHelp::Form_Load()
{
    twips::centre(this);
}

void frmHelp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Forms::Unload(this);
        return;
    }
    Form::keyPressEvent(event);
}

} // namespace qm::help
