#pragma once
// The chunks of a RIFF file walked the plain way, from the format's own description:
// after the 12 bytes of "RIFF", the size and the form type come chunks of a 4-byte tag,
// a 32-bit little-endian body size and the body, padded with one byte when its size is
// odd. Written apart from the program's header reader, to judge it.

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

struct RiffChunk
{
    QByteArray tag;
    qint64 at = 0;    // where the chunk's header starts in the file
    quint32 size = 0; // the body's size as the header claims it
    qint64 body() const { return at + 8; }
};

// Every chunk whose 8-byte header lies whole within `file`, in order; a body may run past
// the file's end, and the walk stops at the first header that does not fit.
std::vector<RiffChunk> RiffChunks(QByteArrayView file);
