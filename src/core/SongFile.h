#pragma once
// A song file opened for reading. Only a regular file is ever opened: the open never
// blocks (a FIFO would wait for a writer for good) and whatever else the path names, a
// FIFO, a device, a socket or a folder, counts as a file that cannot be opened.

#include <QByteArray>
#include <QString>

class SongFile final
{
public:
    static constexpr int CurrentFolder = -100; // AT_FDCWD

    explicit SongFile(const QString &path);
    // `nativePath` relative to the open folder `folder`, or to the working folder.
    explicit SongFile(const char *nativePath, int folder = CurrentFolder);
    ~SongFile();
    SongFile(const SongFile &) = delete;
    SongFile &operator=(const SongFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Why the file is not open; empty when it is.
    QString errorString() const { return m_error; }

    // The file's length when it was opened, from the check that it is a regular file.
    qint64 size() const { return m_size; }

    // Bytes read at `offset`, -1 on failure.
    qint64 readAt(qint64 offset, uchar *into, qsizetype length) const;

    // Hands the open descriptor to the caller, who closes it from then on.
    int release();

private:
    void open(const char *nativePath, int folder);

    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};
