/*
 * Runs a file system program over a folder for as long as the object lives, mounted on a folder of
 * its own. The constructor returns once the mount is visible or sets m_problem.
 */
#include "SlowFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

bool IsMountPoint(const QString &path)
{
    QFile mounts(u"/proc/self/mountinfo"_s);
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    // The spaces around the path match a whole field, so /tmp/a is not found in /tmp/ab.
    const QByteArray field = ' ' + path.toUtf8() + ' ';
    return mounts.readAll().contains(field);
}

} // namespace

SlowFolder::SlowFolder(const QString &program, const QString &folder, int delayMs, qint64 offset)
{
    m_fileSystem.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_fileSystem.start(program, {folder, m_mount.path(), QString::number(delayMs), QString::number(offset)});
    if (!m_fileSystem.waitForStarted()) {
        m_problem = u"the file system does not start: "_s + m_fileSystem.errorString();
        return;
    }
    // A started process has not mounted yet, so the mount table is polled for up to 5 seconds, or
    // until the program ends.
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(20)) {
        if (IsMountPoint(m_mount.path()))
            return;
        if (m_fileSystem.state() == QProcess::NotRunning)
            break;
    }
    m_problem = u"the file system was not mounted (exit code %1)"_s.arg(m_fileSystem.exitCode());
}

SlowFolder::~SlowFolder()
{
    if (m_fileSystem.state() == QProcess::NotRunning)
        return;
    m_fileSystem.terminate(); // unmounts and ends
    if (!m_fileSystem.waitForFinished(5000))
        m_fileSystem.kill();
    m_fileSystem.waitForFinished();
}
