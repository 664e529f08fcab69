/*
 * Walks a RIFF file from header to header, trusting the claimed sizes and never reading the
 * bodies.
 */
#include "RiffChunks.h"

namespace {

constexpr qint64 FirstChunk = 12; // after "RIFF", the file's size and the form type
constexpr qint64 ChunkHeader = 8;

quint32 littleEndian32(QByteArrayView bytes, qint64 at)
{
    quint32 value = 0;
    // The highest byte comes last in the file, so it is taken first.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint32(uchar(bytes[at + i]));
    return value;
}

} // namespace

std::vector<RiffChunk> RiffChunks(QByteArrayView file)
{
    std::vector<RiffChunk> chunks;
    qint64 at = FirstChunk;
    while (at + ChunkHeader <= file.size()) {
        const quint32 size = littleEndian32(file, at + 4);
        chunks.push_back({file.sliced(at, 4).toByteArray(), at, size});
        // Widened to 64 bits so the largest size cannot wrap; size 5 moves on 8 + 6 = 14 bytes.
        const qint64 padded = qint64(size) + qint64(size % 2);
        at += ChunkHeader + padded;
    }
    return chunks;
}
