/*
 * Controls the sound server's processes through the PID files in its folder. The files are read
 * afresh for each query or signal, so a restart that writes new PIDs is picked up without any
 * state kept here. Starting is left to the fixture's script.
 */
#include "FixtureSoundServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Gone, or a zombie its parent has not reaped yet.
bool IsAlive(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The state letter follows the name in parentheses, and the name may itself hold spaces or
    // parentheses: in "12 (a) b) S 1" only the last ")" leads to S.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) != "Z";
}

} // namespace

FixtureSoundServer::FixtureSoundServer()
    : m_name(qEnvironmentVariable("SONGLOFT_SOUND_SERVER"))
    , m_folder(qEnvironmentVariable("SONGLOFT_FIXTURE_DIR"))
{
    const QString scripts = qEnvironmentVariable("SONGLOFT_FIXTURE_SCRIPTS");
    if (m_folder.isEmpty() || scripts.isEmpty() || (m_name != u"pulseaudio"_s && m_name != u"pipewire"_s))
        qFatal("SONGLOFT_SOUND_SERVER, SONGLOFT_FIXTURE_SCRIPTS and SONGLOFT_FIXTURE_DIR must name the sound "
               "server's fixture");
    const QString fixture = m_name == u"pulseaudio"_s ? u"pulse"_s : u"pipewire"_s;
    m_script = scripts + u'/' + fixture + u".sh"_s;
    m_pidFolder = m_folder + u'/' + fixture;
}

QList<qint64> FixtureSoundServer::pids() const
{
    QList<qint64> found;
    const QDir folder(m_pidFolder);
    for (const QString &file : folder.entryList({u"pid"_s, u"*.pid"_s}, QDir::Files)) {
        QFile pidFile(folder.filePath(file));
        bool ok = false;
        const qint64 pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong(&ok) : 0;
        // To kill(), 0 means the caller's own process group and a negative number another group,
        // so only positive PIDs may pass.
        if (ok && pid > 0)
            found.append(pid);
    }
    return found;
}

void FixtureSoundServer::signalAll(int signal) const
{
    for (const qint64 pid : pids()) {
        if (IsAlive(pid))
            ::kill(pid_t(pid), signal);
    }
}

bool FixtureSoundServer::isRunning() const
{
    const QList<qint64> all = pids();
    // all_of is true for an empty list, so without the first test a server with no PID files would
    // count as running. A frozen server still counts, as its processes exist.
    return !all.isEmpty() && std::ranges::all_of(all, IsAlive);
}

void FixtureSoundServer::kill()
{
    signalAll(SIGKILL);
    // Signalled processes take a moment to go; the wait ends after about 5 seconds at most.
    for (int i = 0; i < 100 && std::ranges::any_of(pids(), IsAlive); ++i)
        QThread::msleep(50);
}

bool FixtureSoundServer::start()
{
    // Blocks until the script ends; a script that cannot be run or crashes gives a negative result
    // and so false.
    return QProcess::execute(m_script, {u"start"_s, m_folder}) == 0;
}

void FixtureSoundServer::freeze()
{
    signalAll(SIGSTOP);
}

void FixtureSoundServer::thaw()
{
    signalAll(SIGCONT);
}

QString FixtureSoundServer::logTail() const
{
    const QString name = m_name == u"pulseaudio"_s ? u"daemon.log"_s : u"pipewire-pulse.log"_s;
    QFile log(m_pidFolder + u'/' + name);
    if (!log.open(QIODevice::ReadOnly))
        return u"(no log: %1)"_s.arg(log.errorString());
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - 20)).join(u'\n');
}
