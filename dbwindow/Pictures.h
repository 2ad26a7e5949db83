// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's pictures, drawn in code in one style: a calendar page with a red binding, a
// database drum, a pen.
namespace qm::dbwindow
{

// A calendar page: the icon of every window.
QPixmap calendarPicture(int side);
// A database drum with a green plus: the "C&reate Database" button.
QPixmap createPicture(int side);
// A red stop disc with a white cross: the "&Cancel" button.
QPixmap cancelPicture(int side);
// A database drum alone.
QPixmap databasePicture(int side);
// The About window's picture: a calendar page with a pen lying across it.
QPixmap aboutPicture(QSize size);

QIcon programIcon();
QIcon createIcon();
QIcon cancelIcon();

} // namespace qm::dbwindow
