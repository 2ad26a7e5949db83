#include "calendar/frmCalendar.h"

#include "common/Twips.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qm::calendar
{

frmCalendar::frmCalendar(QWidget* parent) : Form(parent)
{
    setWindowTitle(u"Quillmere - 32-Bit Personal Information Manager"_s);
    setFixedSize(twips::toPixels(QSize(9060, 6795)));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    btnExit = new QPushButton(u"&Exit"_s, this);
    btnExit->setObjectName(u"btnExit"_s);
    twips::place(btnExit, 6120, 5640, 1095, 615);
    connect(btnExit, &QPushButton::clicked, this, &frmCalendar::btnExit_Click);
}

void frmCalendar::Form_Load()
{
    twips::centre(this);
}

void frmCalendar::btnExit_Click()
{
    Forms::Unload(this);
    Forms::Show(u"frmMain"_s);
}

} // namespace qm::calendar
