#pragma once
// What the selection and the pool windows share: a song list with its drag and drop,
// desktop drops, select all, delete and open-with-the-desktop handlers.

#include "Services.h"

#include <QMainWindow>

class QAction;
class SongList;
class SongListView;

class SongListWindow : public QMainWindow
{
    Q_OBJECT

public:
    SongListWindow(const Services &services, const QString &listName, QWidget *parent = nullptr);

    SongListView *ListView1 = nullptr;
    SongList &songs() const;

    // Commands whose enabled state the idle handler keeps up to date.
    QAction *EditMenuDelete = nullptr;
    QAction *EditMenuSelectAll = nullptr;
    QAction *ViewMenuInfo = nullptr;
    QAction *PopupMenuInfo = nullptr;

    bool Dropping = false;
    int MouseX = 0;
    int MouseY = 0;

    void ListView1DragDrop(SongListView *source, QPoint point);
    void WMDropFiles(const QStringList &paths);
    void ListView1MouseMove(QPoint point);
    void EditMenuSelectAllClick();
    void EditMenuDeleteClick();
    void ListView1DblClick();

protected:
    enum class ListChange { DragDrop, ShellDrop, Delete };
    // Where the two windows differ: which status bar, if any, a change refreshes.
    virtual void listChanged(ListChange change, const SongListView *source) = 0;

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    const Services &services() const { return m_services; }
    void bringToFront();

private:
    Services m_services;
};
