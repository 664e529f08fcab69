#pragma once
// A song list as the windows hold it: shown in the program's list view (offscreen), with
// the view's selection model attached, so every change pays for what the view does.

#include "SongList.h"
#include "SongListView.h"

#include <QCoreApplication>

class ShownList
{
public:
    ShownList()
    {
        m_view.resize(400, 300);
        m_view.show();
        QCoreApplication::processEvents();
    }

    SongList &songs() { return *m_view.songs(); }
    SongListView &view() { return m_view; }

    // Empties the list and lets the view catch up: for the untimed part of an iteration.
    void reset()
    {
        songs().clear();
        QCoreApplication::processEvents();
    }

private:
    SongListView m_view;
};

// The benchmarks' application: widgets on the offscreen platform unless one is chosen.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
