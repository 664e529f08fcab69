#pragma once
// An icon of one image a size, each kept as its decoded pixels (IconPixels) in a file that
// is read the first time the icon is drawn. Nothing is read to make the icon or to say
// which sizes it has, and no image format has to be recognised or decoded.

#include <QIcon>
#include <QIconEngine>
#include <QList>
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
        QString path;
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
    // The images as an icon of pixmaps, which draws and scales them as any such icon does.
    const QIcon &images();

    std::vector<File> m_files;
    // Shared with the clones, so the files are read once however many windows carry the icon.
    std::shared_ptr<QIcon> m_images;
};
