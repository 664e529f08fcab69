#include "Global.h"

#include <QFile>

std::optional<WavHeader> ReadWavHeader(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    HeaderBuffer header;
    const qint64 read = file.read(reinterpret_cast<char *>(header.data()), HeaderSize);
    if (read < 0)
        return std::nullopt;

    const auto readAt = [&file](qint64 offset, uchar *chunk) {
        return file.seek(offset) && file.read(reinterpret_cast<char *>(chunk), 8) == 8;
    };
    return ParseWavHeader(header.data(), read, readAt);
}

std::optional<quint32> SongSeconds(const WavHeader &header)
{
    const quint32 rate = header.byteRate;
    if (!header.data || rate == 0 || rate > 0xFFFFFFFFu / 60)
        return std::nullopt;
    const quint32 size = header.data->size;
    const quint32 perMinute = rate * 60;
    quint32 minutes = size / perMinute;
    const quint32 rest = size % perMinute;
    quint32 seconds = rest / rate;
    if (rest % rate > 0)
        ++seconds;
    if (seconds == 60) {
        ++minutes;
        seconds = 0;
    }
    return minutes * 60 + seconds;
}

QString TimeText(quint64 seconds)
{
    return QString::asprintf("%llu:%02llu", seconds / 60, seconds % 60);
}
