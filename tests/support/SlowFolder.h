#pragma once
// A folder shown through a file system of its own (tests/support/slowfs) whose first read of
// each file's data past a given offset takes a given time, as a disk's that has to spin up:
// the real slow read, reaching the program through the system as any other. Unmounted when
// the fixture goes, by the file system's PID.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SlowFolder
{
public:
    SlowFolder(const QString &program, const QString &folder, int delayMs, qint64 offset);
    ~SlowFolder();
    SlowFolder(const SlowFolder &) = delete;
    SlowFolder &operator=(const SlowFolder &) = delete;

    // Why it could not be mounted; empty once it is.
    QString problem() const { return m_problem; }
    QString path() const { return m_mount.path(); }

private:
    QTemporaryDir m_mount;
    QProcess m_fileSystem;
    QString m_problem;
};
