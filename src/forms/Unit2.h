#pragma once
// Form2: the pool of candidate songs beside the selection.

#include "SongListWindow.h"

class TForm2 final : public SongListWindow
{
    Q_OBJECT

public:
    explicit TForm2(const Services &services, QWidget *parent = nullptr);

protected:
    void listChanged(ListChange change, const SongListView *source) override;
};
