#pragma once
// An icon of one image a size, each kept as its decoded pixels (IconPixels) in a resource
// that is read the first time the icon is drawn. Nothing is read to make the icon or to say
// which sizes it has, and no image format has to be recognised or decoded.
//
// The pixels are kept in the format the X11 window sends to the window manager (ARGB32), and
// a pixmap of one of the sizes is handed out in it, so that sending the icon, which Qt does
// for every size each time a window is made, converts nothing. Drawn at any other size or in
// another mode, the icon is an icon of the same pixels premultiplied, the pixmaps Qt makes
// of such images.

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class PixelIconEngine final : public QIconEngine
{
public:
    struct File
    {
        QSize size;
        QString path; // a resource
    };
    explicit PixelIconEngine(std::vector<File> files);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    struct Images
    {
        std::vector<QPixmap> asRead; // in ARGB32, once read
        QIcon premultiplied;         // once made
    };
    const std::vector<QPixmap> &asRead();
    // The images as an icon of pixmaps, which draws and scales them as any such icon does.
    const QIcon &premultiplied();

    std::vector<File> m_files;
    // Shared with the clones, so the files are read once however many windows carry the icon.
    std::shared_ptr<Images> m_images;
};
