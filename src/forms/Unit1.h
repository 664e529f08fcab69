#pragma once
// Form1: the selection window, the program's main window.

#include "Services.h"

#include <QMainWindow>

class QAction;
class SongList;
class SongListView;

class TForm1 final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(const Services &services, QWidget *parent = nullptr);

    SongListView *ListView1 = nullptr;
    QAction *PlayMenuShortSkipMode = nullptr;

    SongList &songs() const;
    void UpdateStatusBar();

private:
    Services m_services;
};
