// Build tool: keeps a PNG file's pixels as the window system is given them once Qt has
// decoded them (IconPixels), so the program sends its icon without decoding or converting
// anything at start-up.
//   make_icon_pixels <image.png> <size> <output>
#include "IconPixels.h"

#include <QFile>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <image.png> <size> <output>\n", argv[0]);
        return 2;
    }
    // As the icon read the file before: Qt's own PNG reader, in the format it decodes to.
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    QImage image = reader.read();
    const int size = std::atoi(argv[2]);
    if (image.isNull() || image.width() != size || image.height() != size) {
        std::fprintf(stderr, "%s: not a PNG image of %d x %d pixels\n", argv[1], size, size);
        return 1;
    }
    // Kept as the window system is given it: Qt's X11 window narrows each size to 8 bits
    // premultiplied (the pixmap QPixmap::fromImage makes on a screen of 24 or 32 bits) and
    // then converts it to ARGB32 for _NET_WM_ICON, for every window, each time its icon is
    // set. Done once here, the pixmap is made in ARGB32 and Qt has nothing left to convert.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = premultiplied.convertToFormat(QImage::Format_ARGB32);
    // Drawn, it is premultiplied again: that has to give the pixmap's pixels back exactly.
    if (image.convertToFormat(QImage::Format_ARGB32_Premultiplied) != premultiplied) {
        std::fprintf(stderr, "%s: its pixels do not survive the conversion to ARGB32\n", argv[1]);
        return 1;
    }
    QFile output(QString::fromLocal8Bit(argv[3]));
    if (!output.open(QIODevice::WriteOnly) || output.write(IconPixels(image)) < 0 || !output.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[3], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
