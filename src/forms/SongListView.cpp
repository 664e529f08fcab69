#include "SongListView.h"

#include "SongList.h"

SongListView::SongListView(QWidget *parent)
    : QTreeView(parent)
    , m_songs(new SongList(this))
{
    setModel(m_songs);
    setSelectionModel(m_songs->selectionModel());
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}
