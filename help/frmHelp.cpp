#include "help/frmHelp.h"

#include "common/Twips.h"
#include "help/UserGuide.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qm::help
{

namespace
{

constexpr int kWidth = 11400;
constexpr int kHeight = 9000;

} // namespace

frmHelp::frmHelp(QWidget* parent) : Form(parent)
{
    setWindowTitle(u"Quillmere Help"_s);
    setWindowFlags(Qt::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    txtGuide = new QTextBrowser(this);
    txtGuide->setObjectName(u"txtGuide"_s);
    txtGuide->setAccessibleName(u"User guide"_s);
    txtGuide->setOpenExternalLinks(true);
    txtGuide->setMarkdown(userGuideMarkdown());
    layout->addWidget(txtGuide);
    resize(twips::toPixels(QSize(kWidth, kHeight)));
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
