#include "PixelIconEngine.h"

#include "IconPixels.h"

#include <QFile>
#include <QPixmap>

#include <utility>

using namespace Qt::StringLiterals;

PixelIconEngine::PixelIconEngine(std::vector<File> files)
    : m_files(std::move(files))
    , m_images(std::make_shared<QIcon>())
{
}

const QIcon &PixelIconEngine::images()
{
    if (m_images->isNull()) {
        for (const File &file : m_files) {
            QFile pixels(file.path);
            if (!pixels.open(QIODevice::ReadOnly))
                continue;
            QImage image = ImageFromIconPixels(pixels.readAll());
            // Converted where it lies: the largest size is half a megabyte.
            if (!image.isNull())
                m_images->addPixmap(QPixmap::fromImage(std::move(image)));
        }
    }
    return *m_images;
}

void PixelIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    images().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap PixelIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return images().pixmap(size, mode, state);
}

QSize PixelIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return images().actualSize(size, mode, state);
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
