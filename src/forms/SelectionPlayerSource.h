#pragma once
// What the player plays, read from the windows at the moment of use: the selection's songs,
// the skip-play mark of its menu and the options dialog's gap and skip lengths.

#include "PlayerSource.h"

class SelectionPlayerSource final : public PlayerSource
{
public:
    int songCount() const override;
    QString songName(int index) const override;
    QString songPath(int index) const override;
    bool gapBetweenSongs() const override;
    bool skipPlay() const override;
    int skipBeginSeconds() const override;
    int skipEndSeconds() const override;
};
