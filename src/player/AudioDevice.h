#pragma once
// The wave-audio device the player drives: open a song, play it with a completion
// notice, pause, seek and stop it, and ask for its mode, position and length.

#include <QObject>
#include <QString>

#include <chrono>

// The notice contract lives here, so every back end keeps it alike:
// - every play request gives exactly one notice: when it reaches the end, when a
//   seek, stop, close or a new play cuts it short, or when its output fails (the sound
//   server went away, the output would not start); after a failure, failure() says why;
// - a notice names the play it ends, by the number play() gave it;
// - a notice is posted, never delivered inside the command that caused it.
// Back ends provide the sound through the output hooks; positions are milliseconds.
class AudioDevice : public QObject
{
    Q_OBJECT

public:
    enum class Mode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };
    Q_ENUM(Mode)
    enum class Notice { Successful, Superseded, Aborted, Failed };
    Q_ENUM(Notice)

    explicit AudioDevice(QObject *parent = nullptr);

    // Each of these waits for completion; errors the user must see are thrown as AppError.
    void open(const QString &path);
    void close(); // nothing happens when no song is open
    // Returns at once with the number its notice will carry; a play from the end starts
    // again from the start. The sound starts `pauseBefore` after the last sample of the song
    // played before, where that one ran to its end, else that long from now; a paused play
    // goes on at once.
    quint64 play(std::chrono::milliseconds pauseBefore = {});
    void stop();
    void pause(); // a paused device resumes; otherwise only a playing one pauses
    void seek(qint64 ms);
    Mode mode() const { return m_mode; }
    qint64 position() const;
    qint64 length() const;

    // Why the last play that failed broke off, for the user.
    QString failure() const { return m_failure; }

Q_SIGNALS:
    void notify(AudioDevice::Notice notice, quint64 play);

protected:
    // Opens the song for output and gives its length; throws AppError with the reason.
    virtual qint64 openSong(const QString &path) = 0;
    virtual void closeSong() = 0;
    virtual void startOutput(qint64 fromMs, std::chrono::milliseconds pauseBefore) = 0;
    virtual void stopOutput() = 0; // silent at once
    virtual void suspendOutput() = 0;
    virtual void resumeOutput() = 0;
    // The position of the sound heard while the output runs, or where it stopped when paused.
    virtual qint64 outputPosition() const = 0;

    // The output has taken the song to its end: its notice comes now, so that the next song
    // may follow while its last samples are still to be heard.
    void outputFinished();
    // The output broke off for `reason`; the song stays where it was heard last.
    void outputFailed(const QString &reason);

private:
    void requireOpen() const;
    void cutShort();
    void endPlay(Notice notice);

    Mode m_mode = Mode::NotReady;
    qint64 m_length = 0;
    qint64 m_position = 0; // while not playing
    QString m_failure;
    quint64 m_lastPlay = 0;
    bool m_playOutstanding = false; // the last play's notice is still to be posted
};
