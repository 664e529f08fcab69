#pragma once
// The report-style list both song windows show: a view over its own SongList.

#include <QTreeView>

class SongList;

class SongListView final : public QTreeView
{
    Q_OBJECT

public:
    explicit SongListView(QWidget *parent = nullptr);

    SongList *songs() const { return m_songs; }

private:
    SongList *m_songs;
};
