#pragma once
// TForm7: usage information of the selected songs.


#include <QDialog>

class TForm7 final : public QDialog
{
    Q_OBJECT

public:
    explicit TForm7(QWidget *parent = nullptr);
};
