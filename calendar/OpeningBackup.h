// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace qm::backup
{
class BackupRunner;
struct BackupResult;
} // namespace qm::backup

namespace qm::calendar
{

class frmCalendar;

// The backup made each time the calendar window opens a file it can write: a copy through the
// database engine's online backup into a folder of the file's own in the user's data folder (or,
// when the user chose so, into the folder "Backups" beside the file), keeping the newest ten
// (RotatingBackup). A file that has not changed since its newest backup was taken gets none.
//
// Opening never waits for it: the copy starts once the window has painted, on a thread of its
// own. It never fails the open either: a backup that could not be made is told once, quietly, in
// the status line.
class OpeningBackup : public QObject
{
    Q_OBJECT
public:
    explicit OpeningBackup(frmCalendar& window);
    ~OpeningBackup() override;

    // The window opened this file: its backup is made after the window's next paint, when the
    // file and its folder can be written.
    void fileOpened(const QString& path);

    backup::BackupRunner& runner() { return *m_runner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void finished(const backup::BackupResult& result);

    frmCalendar& w;
    backup::BackupRunner* m_runner = nullptr;
    QString m_path;
};

} // namespace qm::calendar
