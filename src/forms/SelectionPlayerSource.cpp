/*
 * Answers the player's questions straight from the widgets of the selection window and the options
 * dialog, keeping no copy, so a change there counts from the next call.
 */
#include "SelectionPlayerSource.h"

#include "Forms.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"

#include <QAction>
#include <QCheckBox>
#include <QSlider>

int SelectionPlayerSource::songCount() const
{
    return Form1->songs().count();
}

QString SelectionPlayerSource::songName(int index) const
{
    return Form1->songs().item(index).caption;
}

QString SelectionPlayerSource::songPath(int index) const
{
    return Form1->songs().item(index).path();
}

bool SelectionPlayerSource::gapBetweenSongs() const
{
    // Reaching through Form3 makes the options dialog if need be; CreateForms() must have prepared
    // it.
    return Form3->ChkBoxSpace->isChecked();
}

bool SelectionPlayerSource::skipPlay() const
{
    return Form1->PlayMenuShortSkipMode->isChecked();
}

int SelectionPlayerSource::skipBeginSeconds() const
{
    return Form3->TrackBarBegin->value();
}

int SelectionPlayerSource::skipEndSeconds() const
{
    return Form3->TrackBarEnd->value();
}
