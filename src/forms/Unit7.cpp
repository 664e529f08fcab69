#include "Unit7.h"

TForm7::TForm7(QWidget *parent)
    : QDialog(parent)
{
}

void FillUsageInfo(TForm7 *, const SongList &)
{
}
