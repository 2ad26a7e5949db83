// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test program's GoogleTest cases inside a QApplication on the offscreen platform, with a
// fixed locale so that long dates and numbers read the same on every machine. The desktop's
// folders (settings, data such as the trash and the backups, caches) are this test program's
// run's own, never the user's nor another test program's; the settings (QSettings) are emptied
// before every test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Each test starts without settings, whatever the tests before it in the same run stored.
class FreshSettings : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QSettings settings;
        settings.clear();
        settings.sync();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Test programs run side by side (ctest -j): none may read or write another's files. The
    // folders are given as the desktop gives them, so that programs the tests start use them too
    // (the shared folder of QStandardPaths' test mode would be everyone's).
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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
    return RUN_ALL_TESTS();
}
