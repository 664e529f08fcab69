#pragma once
// The report-style list both song windows show: a view over its own SongList that
// starts drags of the selected rows and reports drops and pointer moves to its window.

#include <QTreeView>

#include <optional>

class SongList;

class SongListView final : public QTreeView
{
    Q_OBJECT

public:
    // The private drag format of song rows; the payload names the source list.
    static inline const QString RowsMimeType = QStringLiteral("application/x-songloft-song-rows");

    explicit SongListView(QWidget *parent = nullptr);

    SongList *songs() const { return m_songs; }
    // The row under a point in the list's client (viewport) coordinates.
    std::optional<int> itemAt(QPoint point) const;

    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool shown);
    void setColumnWidths(std::initializer_list<int> widths);

Q_SIGNALS:
    void pointerMoved(QPoint point);                       // viewport coordinates
    void songsDropped(SongListView *source, QPoint point); // a drag from a song list
    void filesDropped(const QStringList &paths);           // local files from the desktop
    void listDoubleClicked();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    SongList *m_songs;
    bool m_gridLines = false;
};

// The local file paths a desktop drop carries; other URLs are left out.
QStringList DroppedLocalFiles(const QMimeData *mime);
// Whether a drop is one the song windows take: song rows from a list, or local files.
bool IsSongDrop(const QDropEvent *event);
