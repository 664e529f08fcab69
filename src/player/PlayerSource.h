#pragma once
// What the player reads from the rest of the program, each time it needs it: the songs of
// the selection, in list order, and the options that shape a play.

#include <QString>

class PlayerSource
{
public:
    virtual ~PlayerSource() = default;

    virtual int songCount() const = 0;
    virtual QString songName(int index) const = 0;
    virtual QString songPath(int index) const = 0;

    virtual bool gapBetweenSongs() const = 0;
    virtual bool skipPlay() const = 0;
    // The seconds played at the start and at the end of each song in skip play.
    virtual int skipBeginSeconds() const = 0;
    virtual int skipEndSeconds() const = 0;
};
