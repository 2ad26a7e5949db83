// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the accessibility tests inside a QApplication on a desktop of their own where assistive
// tools listen (AccessibleDesktop), with a fixed locale and the program's own scratch folders as
// every test program has them.
#include "tests/support/AccessibleDesktop.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no desktop and no application.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const qm::test::AccessibleDesktop desktop;
    if (!desktop.failure().isEmpty()) {
        fprintf(stderr, "No desktop for assistive tools: %s\n", qPrintable(desktop.failure()));
        return 1;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QTemporaryDir desktopFolders;
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name,
                QFile::encodeName(QDir(desktopFolders.path()).filePath(QString::fromLatin1(name))));
    const QString settingsFolder = QDir(desktopFolders.path()).filePath(u"settings"_s);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's bridge to the accessibility bus comes up as the event loop runs.
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    if (!QAccessible::isActive()) {
        fprintf(stderr, "Qt's accessibility did not come up on %s\n",
                qPrintable(desktop.display()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
