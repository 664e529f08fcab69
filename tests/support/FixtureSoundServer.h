#pragma once
// The test run's sound server, as the audio tests' fixture started it (PulseAudio or
// PipeWire's pulse server): killed by the PIDs the fixture keeps, stopped and continued as
// a swamped server is, and started again by the fixture's own script.

#include <QString>

class FixtureSoundServer
{
public:
    // From SONGLOFT_SOUND_SERVER (pulseaudio or pipewire), SONGLOFT_FIXTURE_SCRIPTS (the
    // fixtures' scripts) and SONGLOFT_FIXTURE_DIR (the folder they run in).
    FixtureSoundServer();

    QString name() const { return m_name; }
    bool isRunning() const; // every process of it
    void kill();            // SIGKILL, as a crash does; returns once every process is gone
    bool start();           // the fixture's start; true once the server answers
    void freeze();          // SIGSTOP: the server holds every answer
    void thaw();            // SIGCONT
    // The last lines the server logged, for a failure's message.
    QString logTail() const;

private:
    QList<qint64> pids() const;
    void signalAll(int signal) const;

    QString m_name;
    QString m_script;
    QString m_folder;    // the fixtures' folder, given to the script
    QString m_pidFolder; // where the script keeps this server's PID files
};
