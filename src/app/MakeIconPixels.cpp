// Build tool: keeps a PNG file's pixels as Qt decodes them (IconPixels), so the program
// sends its icon to the window system without decoding anything at start-up.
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
    const QImage image = reader.read();
    const int size = std::atoi(argv[2]);
    if (image.isNull() || image.width() != size || image.height() != size) {
        std::fprintf(stderr, "%s: not a PNG image of %d x %d pixels\n", argv[1], size, size);
        return 1;
    }
    QFile output(QString::fromLocal8Bit(argv[3]));
    if (!output.open(QIODevice::WriteOnly) || output.write(IconPixels(image)) < 0 || !output.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[3], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
