/*
 * Draws an icon from files of ready pixels, reading them when a drawing, a pixmap or an actual
 * size is first asked for. That call fills the shared image set. Requests for a file's own size in
 * the normal, off state get the pixmap as read, and the others go through a premultiplied icon
 * built from the same set. Listing sizes or testing for null uses the file list alone.
 */
#include "PixelIconEngine.h"

#include "IconPixels.h"

#include <QPixmap>
#include <QResource>

#include <utility>

using namespace Qt::StringLiterals;

PixelIconEngine::PixelIconEngine(std::vector<File> files)
    : m_files(std::move(files))
    , m_images(std::make_shared<Images>())
{
}

const std::vector<QPixmap> &PixelIconEngine::asRead()
{
    if (m_images->asRead.empty()) {
        for (const File &file : m_files) {
            // Stored uncompressed, the pixels are read where they lie, and the pixmap keeps
            // their format: nothing is copied or converted.
            QImage image = ImageFromIconPixels(QResource(file.path).uncompressedData());
            // A missing file, or one that does not hold valid pixels, is skipped, and the
            // remaining sizes still make the icon.
            if (!image.isNull())
                m_images->asRead.push_back(QPixmap::fromImage(std::move(image), Qt::NoFormatConversion));
        }
    }
    return m_images->asRead;
}

const QIcon &PixelIconEngine::premultiplied()
{
    if (m_images->premultiplied.isNull()) {
        for (const QPixmap &pixmap : asRead())
            m_images->premultiplied.addPixmap(QPixmap::fromImage(pixmap.toImage()));
    }
    return m_images->premultiplied;
}

void PixelIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    premultiplied().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap PixelIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    if (mode == QIcon::Normal && state == QIcon::Off) {
        for (const QPixmap &pixmap : asRead()) {
            // Only an exact match counts: with files of 32x32 and 48x48, a request for 40x40 falls
            // through to the premultiplied icon.
            if (pixmap.size() == size)
                return pixmap;
        }
    }
    return premultiplied().pixmap(size, mode, state);
}

QSize PixelIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return premultiplied().actualSize(size, mode, state);
}

// The sizes of the files, which an icon of their pixmaps lists for the normal mode only.
QList<QSize> PixelIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off) {
        for (const File &file : m_files)
            sizes.append(file.size);
    }
    return sizes;
}

bool PixelIconEngine::isNull()
{
    return m_files.empty();
}

QString PixelIconEngine::key() const
{
    return u"PixelIconEngine"_s;
}

QIconEngine *PixelIconEngine::clone() const
{
    return new PixelIconEngine(*this);
}
