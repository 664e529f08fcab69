#include "WavStream.h"

#include <QFile>

#include <algorithm>
#include <utility>

WavStream::WavStream(QFile &file, const WavFormat &format, qint64 dataOffset, qint64 firstFrame, qint64 endFrame,
                     QObject *parent)
    : QIODevice(parent)
    , m_file(file)
    , m_format(format)
    , m_dataOffset(dataOffset)
    , m_first(firstFrame)
    , m_next(firstFrame)
    , m_end(endFrame)
{
    // Unbuffered: the output's reads go straight to the file, so what was delivered is
    // exactly what the output holds or has played.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 WavStream::bytesAvailable() const
{
    return (m_end - m_next) * m_format.outputBytesPerFrame();
}

qint64 WavStream::readData(char *data, qint64 maxSize)
{
    const qint64 frames = std::min(maxSize / m_format.outputBytesPerFrame(), m_end - m_next);
    if (frames <= 0 && m_next < m_end)
        return 0; // asked for less than a frame
    const qint64 got = frames > 0 ? readFrames(frames) : 0;
    if (got == 0) {
        // The end, or a file that stopped giving data: either way nothing more will come.
        m_end = m_next;
        if (!std::exchange(m_exhausted, true))
            Q_EMIT exhausted();
        return 0;
    }
    m_format.convert(m_scratch.constData(), data, got);
    m_next += got;
    return got * m_format.outputBytesPerFrame();
}

qint64 WavStream::readFrames(qint64 frames)
{
    const int frameBytes = m_format.fileBytesPerFrame();
    const qint64 at = m_dataOffset + m_next * frameBytes;
    if (m_file.pos() != at && !m_file.seek(at))
        return 0;
    m_scratch.resize(frames * frameBytes);
    return std::max<qint64>(m_file.read(m_scratch.data(), m_scratch.size()), 0) / frameBytes;
}

qint64 WavStream::writeData(const char *, qint64)
{
    return -1;
}
