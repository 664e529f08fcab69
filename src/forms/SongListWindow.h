#pragma once
// What the selection and the pool windows share: the window font, a song list with its
// drag and drop, desktop drops, select all, delete and open-with-the-desktop handlers,
// and the keys that move songs as the drops do.

#include "HandlerGuard.h"
#include "Services.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <optional>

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
    // Alt+Up and Alt+Down: the selected songs one row up or down, still selected.
    void KeyMoveUpClick();
    void KeyMoveDownClick();

    // Moves the selected songs of `source` before row `successor` of this list (to its
    // end when none): the move of a drop. When `selectMoved`, the moved songs become the
    // list's selection, and a move within the list carries its current row along.
    void takeSelectedSongs(SongListView *source, std::optional<int> successor, bool selectMoved);
    // Shows the window, brings it to the front and gives its list the focus.
    void focusList();

protected:
    enum class ListChange { DragDrop, ShellDrop, Delete };
    // Where the two windows differ: which status bar, if any, a change refreshes.
    virtual void listChanged(ListChange change, const SongListView *source) = 0;

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    const Services &services() const { return m_services; }
    void bringToFront();

    // A menu command bound to a handler of the window.
    template<typename Window>
    QAction *addCommand(QMenu *menu, const QString &caption, void (Window::*handler)(), const QKeySequence &key = {})
    {
        return bind(menu->addAction(caption), handler, key);
    }
    // A key of the window's own, in no menu, bound to a handler of the window.
    template<typename Window>
    QAction *addKey(const QKeySequence &key, void (Window::*handler)())
    {
        auto *action = new QAction(this);
        addAction(action);
        return bind(action, handler, key);
    }
    // The list's popup menu, shown where the user asked for it.
    QMenu *createListPopupMenu();
    // The WAV files the user picks in the add dialog titled `title`; empty when cancelled.
    QStringList chooseWavFiles(const QString &title);
    // Appends the files that pass the probe inside one bulk change and leaves none selected.
    void appendSongs(const QStringList &files);

private:
    template<typename Window>
    QAction *bind(QAction *action, void (Window::*handler)(), const QKeySequence &key)
    {
        action->setShortcut(key);
        auto *window = static_cast<Window *>(this);
        connect(action, &QAction::triggered, window, guarded(window, handler));
        return action;
    }
    // Where the current row stands among the selected rows, when it is one of them.
    std::optional<int> currentAmongSelected() const;

    Services m_services;
};
