#pragma once
// An image kept as its decoded pixels, in the format it was decoded to, so that showing it
// costs no decoding: a header (a tag, width, height, QImage format, bytes per line, size
// of the colour space's ICC profile), the profile and the lines, in the byte order of the
// machine that wrote it (the build machine).

#include <QByteArray>
#include <QImage>

// `image` as pixels; empty for a null image or one of colour indexes (its table is not kept).
QByteArray IconPixels(const QImage &image);
// The image `pixels` hold, copied out of them; a null image when they are not such pixels.
QImage ImageFromIconPixels(const QByteArray &pixels);
