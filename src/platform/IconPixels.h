#pragma once
// An image kept as its decoded pixels, in the format it is to be shown in, so that showing
// it costs no decoding or conversion: a header (a tag, width, height, QImage format, bytes per line, size
// of the colour space's ICC profile), the profile padded to 32-bit words and the lines, in the byte order of the
// machine that wrote it (the build machine).

#include <QByteArray>
#include <QImage>

// `image` as pixels; empty for a null image or one of colour indexes (its table is not kept).
QByteArray IconPixels(const QImage &image);
// The image `pixels` hold, sharing their bytes when its lines lie aligned in them (copied
// otherwise); a null image when they are not such pixels.
QImage ImageFromIconPixels(const QByteArray &pixels);
