/*
 * Builds songs whose samples carry their own song and frame number, and reads those numbers back
 * from a recording. LeftOf() and RightOf() encode and Decode() reverses them, so the three must
 * change together. Trace() decodes frame by frame and merges neighbours into pieces, which Inner()
 * trims and Describe() turns into text.
 */
#include "IdentityWav.h"

#include "WavFixture.h"

#include <QStringList>
#include <QtEndian>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each song owns 1024 left values, enough for 32768 * 1024 frames; songs 0 to 30 fit in 16 bits.
// Frame 100000 of song 2 gives left 3 * 1024 + 3 = 3075 and right 1696 - 16384 = -14688.
qint16 LeftOf(int song, qint64 frame)
{
    return qint16((song + 1) * 1024 + frame / 32768);
}

qint16 RightOf(qint64 frame)
{
    return qint16(frame % 32768 - 16384);
}

int BitsOf(IdentityEncoding encoding)
{
    using E = IdentityEncoding;
    switch (encoding) {
    case E::Pcm8:
        return 8;
    case E::Pcm16:
    case E::Extensible16:
        return 16;
    case E::Pcm24:
    case E::Extensible24:
        return 24;
    case E::Pcm32:
    case E::Float32:
        return 32;
    }
    return 16;
}

void Append(QByteArray &out, qint16 value, IdentityEncoding encoding)
{
    char b[4];
    switch (encoding) {
    case IdentityEncoding::Pcm8:
        // 8-bit WAV samples are unsigned around 128, and the low byte is lost: 3075 becomes 140,
        // which widens back to 3072, still song 2.
        out += char(quint8(128 + (value >> 8)));
        return;
    case IdentityEncoding::Pcm16:
    case IdentityEncoding::Extensible16:
        qToLittleEndian(value, b);
        out.append(b, 2);
        return;
    case IdentityEncoding::Pcm24:
    case IdentityEncoding::Extensible24:
        // Writes four bytes, of which the low three, appended next, hold the whole 24-bit value.
        qToLittleEndian(qint32(value) * 256, b);
        out.append(b, 3);
        return;
    case IdentityEncoding::Pcm32:
        qToLittleEndian(qint32(value) * 65536, b);
        out.append(b, 4);
        return;
    case IdentityEncoding::Float32:
        // Dividing by a power of two is exact in a float, so the 16-bit value can be recovered
        // unchanged.
        qToLittleEndian(float(value) / 32768.0f, b);
        out.append(b, 4);
        return;
    }
}

// The fmt chunk's tail of an extensible header: valid bits, channel mask, then the
// sub-format GUID whose first two bytes name the encoding (PCM).
QByteArray ExtensibleFmtTail(int bits)
{
    QByteArray tail;
    char b[4];
    // The bytes that follow this field: 2 for the valid bits, 4 for the mask and 16 for the GUID.
    qToLittleEndian(quint16(22), b); // cbSize
    tail.append(b, 2);
    qToLittleEndian(quint16(bits), b);
    tail.append(b, 2);
    qToLittleEndian(quint32(3), b); // front left and right
    tail.append(b, 4);
    tail.append(QByteArray::fromHex("0100000000001000800000aa00389b71"));
    return tail;
}

struct FrameId
{
    int song = 0;
    qint64 frame = 0;
};

std::optional<FrameId> Decode(qint16 left, qint16 right)
{
    // Song 0 starts at 1024, so anything lower, negatives included, belongs to no song.
    if (left < 1024)
        return std::nullopt;
    // For 3075 and -14688: song 3 - 1 = 2, frame 3 * 32768 + 1696 = 100000.
    return FrameId{left / 1024 - 1, qint64(left % 1024) * 32768 + (right + 16384)};
}

} // namespace

QByteArray IdentityWav(int song, qint64 frames, IdentityEncoding encoding)
{
    const bool extensible = encoding == IdentityEncoding::Extensible16 || encoding == IdentityEncoding::Extensible24;
    const int bits = BitsOf(encoding);
    WavSpec spec;
    spec.bitsPerSample = quint16(bits);
    spec.formatTag = extensible ? 0xFFFE : encoding == IdentityEncoding::Float32 ? 3 : 1;
    spec.fmtSize = extensible ? 40 : 16;
    // Two channels: 1000 frames of 24 bits take 6000 bytes.
    spec.dataSize = quint32(frames * 2 * bits / 8);
    QByteArray out = WavBytes(spec);
    if (extensible)
        out.replace(36, 24, ExtensibleFmtTail(bits)); // the 24 bytes after the 16 of a plain fmt chunk
    out.reserve(out.size() + qsizetype(spec.dataSize));
    for (qint64 f = 0; f < frames; ++f) {
        Append(out, LeftOf(song, f), encoding);
        Append(out, RightOf(f), encoding);
    }
    return out;
}

QString TracePiece::toString() const
{
    switch (kind) {
    case Kind::Silence:
        return u"%1 silent"_s.arg(frames);
    case Kind::Noise:
        return u"%1 noise"_s.arg(frames);
    case Kind::Song:
        break;
    }
    return u"song %1 frames %2-%3"_s.arg(song).arg(first).arg(last);
}

QList<TracePiece> Trace(const QList<qint16> &stereo)
{
    QList<TracePiece> pieces;
    // Steps by whole stereo frames; an odd sample at the end is ignored.
    for (qsizetype i = 0; i + 1 < stereo.size(); i += 2) {
        const qint16 left = stereo[i];
        const qint16 right = stereo[i + 1];
        TracePiece::Kind kind = TracePiece::Kind::Noise;
        // Holds a value exactly when kind is Song. The test for continuing compares kinds first,
        // so it reads id only when it is set.
        std::optional<FrameId> id;
        if (left == 0 && right == 0)
            kind = TracePiece::Kind::Silence;
        else if ((id = Decode(left, right)))
            kind = TracePiece::Kind::Song;
        TracePiece *last = pieces.isEmpty() ? nullptr : &pieces.last();
        // An 8-bit song's frames repeat in steps of 256: its run goes on while the song does.
        const bool continues = last && last->kind == kind
                               && (kind != TracePiece::Kind::Song
                                   || (id->song == last->song
                                       && (id->frame == last->last + 1 || (id->frame & 255) == 0
                                           || id->frame == last->last)));
        if (continues) {
            ++last->frames;
            // Only the end moves; first stays where the run began, and frames counts recorded
            // frames, repeats included.
            if (id)
                last->last = id->frame;
            continue;
        }
        TracePiece piece;
        piece.kind = kind;
        piece.frames = 1;
        if (id) {
            piece.song = id->song;
            piece.first = piece.last = id->frame;
        }
        pieces.append(piece);
    }
    return pieces;
}

// Only silence is trimmed: noise at either edge stays and shields any silence behind it.
QList<TracePiece> Inner(const QList<TracePiece> &pieces)
{
    QList<TracePiece> inner = pieces;
    while (!inner.isEmpty() && inner.first().kind == TracePiece::Kind::Silence)
        inner.removeFirst();
    while (!inner.isEmpty() && inner.last().kind == TracePiece::Kind::Silence)
        inner.removeLast();
    return inner;
}

QString Describe(const QList<TracePiece> &pieces)
{
    QStringList parts;
    for (const TracePiece &piece : pieces)
        parts << piece.toString();
    return parts.join(u", "_s);
}
