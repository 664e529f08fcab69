#pragma once
// The sample data of one play, from a start frame to the end of the song, read from the
// open WAV file as the sound output pulls it and converted to the output's format.

#include "WavFormat.h"

#include <QByteArray>
#include <QIODevice>

class QFile;

class WavStream final : public QIODevice
{
    Q_OBJECT

public:
    // `dataOffset` is where the frames start in `file`; frames [first, end) are read.
    WavStream(QFile &file, const WavFormat &format, qint64 dataOffset, qint64 firstFrame, qint64 endFrame,
              QObject *parent = nullptr);

    qint64 firstFrame() const { return m_first; }
    qint64 deliveredFrames() const { return m_next - m_first; }
    bool isExhausted() const { return m_exhausted; }

    bool isSequential() const override { return true; }
    // Never true. Qt 6.4's PulseAudio output asks it from the server's thread when its buffer
    // runs dry and, when it is true, has the server drain the stream with a reply addressed to
    // the output itself: a reply that can arrive after the output is deleted. The end of a play
    // is known from exhausted() and the output's buffer instead.
    bool atEnd() const override { return false; }
    qint64 bytesAvailable() const override;

Q_SIGNALS:
    // The output has asked for more after the last frame: only what it buffers is left.
    void exhausted();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    qint64 readFrames(qint64 frames); // into m_scratch; whole frames read

    QFile &m_file;
    WavFormat m_format;
    qint64 m_dataOffset;
    qint64 m_first;
    qint64 m_next;
    qint64 m_end;
    bool m_exhausted = false;
    QByteArray m_scratch;
};
