#pragma once
// Form2: the pool of candidate songs beside the selection.

#include "Services.h"

#include <QMainWindow>

class SongList;
class SongListView;

class TForm2 final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm2(const Services &services, QWidget *parent = nullptr);

    SongListView *ListView1 = nullptr;
    SongList &songs() const;

private:
    Services m_services;
};
