/*
 * Puts together WAV headers field by field, with sizes that may disagree with the data on purpose,
 * and writes them as files. WavBytes() gives the bytes in memory; writeWav() then cuts or extends
 * their data to the length the file shall hold, and write() adds the extension as a hole. A
 * fixture that cannot be written ends the test program.
 */
#include "WavFixture.h"

#include "PathCodec.h"

#include <QtEndian>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
} // namespace

WavSpec CdSpec(quint32 seconds, quint32 extraBytes)
{
    WavSpec spec;
    // Two channels of 16 bits make 4 bytes a frame: 2 seconds and 10 extra bytes give 352810.
    spec.dataSize = seconds * 44100u * 4u + extraBytes;
    return spec;
}

QByteArray Chunk(const char tag[4], const QByteArray &body)
{
    QByteArray out(tag, 4);
    // The size leaves out the padding: a body of 3 bytes claims 3 and takes 12 with tag, size and
    // pad.
    put32(out, quint32(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

QByteArray WavBytes(const WavSpec &spec)
{
    const quint32 fmtSize = spec.subFormat ? std::max<quint32>(spec.fmtSize, 40) : spec.fmtSize;
    QByteArray fmt;
    put16(fmt, spec.subFormat ? quint16(0xFFFE) : spec.formatTag);
    put16(fmt, spec.channels);
    put32(fmt, spec.sampleRate);
    put32(fmt, spec.effectiveByteRate());
    put16(fmt, spec.blockAlign.value_or(quint16(spec.channels * spec.bitsPerSample / 8)));
    put16(fmt, spec.bitsPerSample);
    if (spec.subFormat) {
        put16(fmt, 22);                 // the extension's size
        put16(fmt, spec.bitsPerSample); // valid bits
        put32(fmt, 3);                  // front left and right
        put16(fmt, *spec.subFormat);
        fmt += "\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71"_ba; // the rest of the GUID
    }
    // Cuts or fills the chunk to the size it claims: 18 adds two zero bytes to the 16 written
    // above.
    fmt.resize(qsizetype(fmtSize), '\0');
    if (fmtSize % 2 && spec.fmtPadded)
        fmt += '\0';

    QByteArray body = "WAVE";
    body += "fmt ";
    put32(body, fmtSize);
    body += fmt;
    body += spec.chunksBeforeData;
    body += "data";
    put32(body, spec.dataSize);
    body += QByteArray(spec.actualData, '\0');

    QByteArray out = "RIFF";
    // Counts the bytes really in body, so actualData and not the claimed dataSize.
    put32(out, quint32(body.size()));
    return out + body;
}

WavFolder::WavFolder() = default;

QString WavFolder::writeWav(const QString &name, const WavSpec &spec)
{
    const QByteArray bytes = WavBytes(spec);
    const qint64 header = bytes.size() - spec.actualData;
    // With dataSize 1000 and actualData 0 the file gets 1000 zeros through ftruncate(); with
    // heldData 10 and actualData 100 only the first 10 data bytes stay.
    const qint64 held = spec.heldData.value_or(std::max<qint64>(spec.dataSize, spec.actualData));
    if (held >= spec.actualData)
        return write(name, bytes, held - spec.actualData);
    return write(name, bytes.left(header + held));
}

QString WavFolder::write(const QString &name, const QByteArray &bytes, qint64 zeros)
{
    // Plain calls on the encoded path: names may hold any bytes (see PathCodec.h).
    const QString file = m_dir.path() + u'/' + name;
    // For "a/b/c.wav" this makes a, then a/b. The result is not checked, as a folder may exist
    // already; a folder that is really lacking makes the open below fail.
    for (qsizetype slash = name.indexOf(u'/'); slash >= 0; slash = name.indexOf(u'/', slash + 1))
        ::mkdir(EncodePath(QStringView(file).left(m_dir.path().size() + 1 + slash)).constData(), 0755);
    const int fd = ::open(EncodePath(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                         && (zeros == 0 || ::ftruncate(fd, off_t(bytes.size() + zeros)) == 0);
    if (fd >= 0)
        ::close(fd);
    if (!written)
        qFatal("cannot write fixture %s", qPrintable(file));
    return file;
}
