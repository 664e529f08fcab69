// The program's icon, read from the pixels its PNG files were decoded to at build time,
// draws as an icon of those PNG files does, in every size and mode; and the pixels' reader
// takes nothing that is not such pixels.
#include "Application.h"
#include "IconPixels.h"

#include <QColorSpace>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QImage DrawnOver(const QColor &background, const QPixmap &pixmap)
{
    QImage canvas(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(pixmap.devicePixelRatio());
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, pixmap);
    return canvas;
}

} // namespace

class TestProgramIcon final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsAsThePngFiles_data();
    void drawsAsThePngFiles();
    void listsTheSizesOfThePngFiles();
    void pixelsKeepTheImage_data();
    void pixelsKeepTheImage();
    void imageOutlivesItsBytes_data();
    void imageOutlivesItsBytes();
    void refusesOtherBytes_data();
    void refusesOtherBytes();

private:
    static QIcon pngIcon();
};

QIcon TestProgramIcon::pngIcon()
{
    QIcon icon;
    for (const int size : {SONGLOFT_ICON_SIZES})
        icon.addFile(u"%1/songloft-%2.png"_s.arg(QStringLiteral(SONGLOFT_RESOURCES)).arg(size));
    return icon;
}

void TestProgramIcon::drawsAsThePngFiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("mode");
    // Each size the icon has, sizes between and beyond them, and the modes a style derives.
    for (const int size : {16, 22, 32, 48, 64, 128, 256, 300}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            QTest::addRow("%d px, mode %d", size, int(mode)) << size << 1.0 << int(mode);
        QTest::addRow("%d px at scale 2", size) << size << 2.0 << int(QIcon::Normal);
    }
}

void TestProgramIcon::drawsAsThePngFiles()
{
    QFETCH(int, size);
    QFETCH(qreal, scale);
    QFETCH(int, mode);
    const auto iconMode = QIcon::Mode(mode);
    const QPixmap program = Application::programIcon().pixmap(QSize(size, size), scale, iconMode);
    const QPixmap png = pngIcon().pixmap(QSize(size, size), scale, iconMode);
    QVERIFY(!png.isNull());
    QCOMPARE(program.devicePixelRatio(), png.devicePixelRatio());
    // Drawn over a colour, and as the X11 window sends it to the window manager.
    QCOMPARE(DrawnOver(Qt::darkCyan, program), DrawnOver(Qt::darkCyan, png));
    QCOMPARE(DrawnOver(Qt::transparent, program), DrawnOver(Qt::transparent, png));
    QCOMPARE(program.toImage().convertToFormat(QImage::Format_ARGB32),
             png.toImage().convertToFormat(QImage::Format_ARGB32));
}

void TestProgramIcon::listsTheSizesOfThePngFiles()
{
    QCOMPARE(Application::programIcon().availableSizes(), pngIcon().availableSizes());
    QVERIFY(Application::programIcon().availableSizes(QIcon::Disabled).isEmpty());
}

void TestProgramIcon::pixelsKeepTheImage_data()
{
    QTest::addColumn<QImage>("image");
    QImage wide(7, 3, QImage::Format_RGBA64); // lines of 56 bytes
    wide.fill(QColor(10, 20, 30, 40));
    wide.setPixelColor(6, 2, QColor(200, 100, 50, 128));
    QImage odd(5, 2, QImage::Format_RGB888); // lines padded to 16 bytes
    odd.fill(Qt::darkCyan);
    odd.setPixelColor(4, 1, Qt::yellow);
    QImage plain(4, 4, QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    plain.setPixelColor(1, 2, QColor(1, 2, 3, 4));
    QImage coloured = plain;
    coloured.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QTest::newRow("16 bits a channel") << wide;
    QTest::newRow("lines padded") << odd;
    QTest::newRow("ARGB32") << plain;
    QTest::newRow("in a colour space") << coloured;
}

void TestProgramIcon::pixelsKeepTheImage()
{
    QFETCH(QImage, image);
    const QImage back = ImageFromIconPixels(IconPixels(image));
    QCOMPARE(back.format(), image.format());
    QCOMPARE(back.colorSpace(), image.colorSpace());
    QCOMPARE(back, image);
}

// The image shares bytes that hold its lines aligned, whatever the size of its colour
// space's profile, and keeps them; others are copied.
void TestProgramIcon::imageOutlivesItsBytes_data()
{
    QTest::addColumn<int>("offset");
    QTest::newRow("aligned") << 0;
    QTest::newRow("a byte off") << 1;
}

void TestProgramIcon::imageOutlivesItsBytes()
{
    QFETCH(int, offset);
    QImage image(9, 5, QImage::Format_ARGB32);
    image.fill(QColor(40, 30, 20, 200));
    image.setPixelColor(8, 4, QColor(1, 2, 3, 4));
    image.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QImage back;
    {
        QByteArray bytes = QByteArray(offset, 'x') + IconPixels(image);
        bytes.remove(0, offset);
        QCOMPARE(int(reinterpret_cast<quintptr>(bytes.constData()) % alignof(quint32)), offset);
        back = ImageFromIconPixels(bytes);
        const bool within = back.constBits() > reinterpret_cast<const uchar *>(bytes.constData())
                            && back.constBits() < reinterpret_cast<const uchar *>(bytes.constData() + bytes.size());
        QCOMPARE(within, offset == 0);
        bytes.fill('y');
    }
    QCOMPARE(back, image);
    QCOMPARE(back.colorSpace(), image.colorSpace());
}

void TestProgramIcon::refusesOtherBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QByteArray pixels = IconPixels(image);
    QByteArray otherTag = pixels;
    otherTag[0] = 'X';
    QByteArray noProfile = pixels;
    noProfile[20] = 1; // the profile's size, after the bytes per line: one byte of the pixels
    QByteArray noFormat = pixels;
    noFormat[12] = char(QImage::NImageFormats); // the format, after the tag, width and height
    QImage indexed(2, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0)});
    indexed.fill(0);
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a line short") << pixels.chopped(12);
    QTest::newRow("a byte more") << pixels + 'x';
    QTest::newRow("another tag") << otherTag;
    QTest::newRow("no such format") << noFormat;
    QTest::newRow("a byte of the pixels taken for a profile") << noProfile;
    QTest::newRow("a PNG file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("colour indexes, not kept") << IconPixels(indexed);
}

void TestProgramIcon::refusesOtherBytes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(ImageFromIconPixels(bytes).isNull());
}

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
