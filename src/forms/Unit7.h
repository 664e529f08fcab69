#pragma once
// TForm7: usage information of the selected songs of one list, with a pie chart.

#include <QDialog>

class SongList;

class TForm7 final : public QDialog
{
    Q_OBJECT

public:
    explicit TForm7(QWidget *parent = nullptr);
};

// Fills the dialog's labels and chart from the selected songs of `list`.
void FillUsageInfo(TForm7 *form, const SongList &list);
