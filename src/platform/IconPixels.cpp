#include "IconPixels.h"

#include <QColorSpace>

#include <cstring>

namespace {

struct Header
{
    char tag[4];
    qint32 width;
    qint32 height;
    qint32 format;
    qint32 bytesPerLine;
    qint32 profileBytes;
};
constexpr char Tag[4] = {'S', 'L', 'P', 'X'};
static_assert(sizeof(Header) % alignof(quint32) == 0);

// The profile is followed by zeros up to a whole number of 32-bit words, so the lines lie
// aligned wherever the pixels do (the resource compiler places each file's bytes right
// after the word holding its size).
qint64 PaddedProfileBytes(qint64 profileBytes)
{
    return (profileBytes + 3) / 4 * 4;
}

} // namespace

QByteArray IconPixels(const QImage &image)
{
    if (image.isNull() || image.colorCount() > 0)
        return {};
    const QByteArray profile = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    const Header header{{Tag[0], Tag[1], Tag[2], Tag[3]}, image.width(),         image.height(), qint32(image.format()),
                        qint32(image.bytesPerLine()),     qint32(profile.size())};
    QByteArray pixels(reinterpret_cast<const char *>(&header), sizeof header);
    pixels.append(profile);
    pixels.append(QByteArray(PaddedProfileBytes(profile.size()) - profile.size(), '\0'));
    pixels.append(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return pixels;
}

QImage ImageFromIconPixels(const QByteArray &pixels)
{
    Header header{};
    if (pixels.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, pixels.constData(), sizeof header);
    const bool known = header.format > QImage::Format_Invalid && header.format < QImage::NImageFormats;
    if (std::memcmp(header.tag, Tag, sizeof Tag) != 0 || !known || header.width <= 0 || header.height <= 0)
        return {};
    const auto format = QImage::Format(header.format);
    const qint64 lineBytes = (qint64(header.width) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    const qint64 lines = pixels.size() - qint64(sizeof header) - PaddedProfileBytes(header.profileBytes);
    if (header.bytesPerLine < lineBytes || header.bytesPerLine % 4 != 0 || header.profileBytes < 0
        || lines != qint64(header.bytesPerLine) * header.height)
        return {};
    const char *profile = pixels.constData() + sizeof header;
    const auto *lineData = reinterpret_cast<const uchar *>(profile + PaddedProfileBytes(header.profileBytes));
    QImage image;
    if (reinterpret_cast<quintptr>(lineData) % alignof(quint32) == 0) {
        // The lines where they lie (a resource's pixels, read in place), held for as long as
        // the image or any copy of it lives.
        auto *held = new QByteArray(pixels);
        image = QImage(
            lineData, header.width, header.height, header.bytesPerLine, format,
            [](void *bytes) { delete static_cast<QByteArray *>(bytes); }, held);
    } else {
        image = QImage(lineData, header.width, header.height, header.bytesPerLine, format).copy();
    }
    if (header.profileBytes > 0) {
        const QColorSpace colorSpace = QColorSpace::fromIccProfile(QByteArray(profile, header.profileBytes));
        if (!colorSpace.isValid())
            return {};
        image.setColorSpace(colorSpace);
    }
    return image;
}
