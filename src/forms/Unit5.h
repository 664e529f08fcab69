#pragma once
// TForm5: the preview player.

#include "Services.h"
#include <QDialog>

class TForm5 final : public QDialog
{
    Q_OBJECT

public:
    explicit TForm5(const Services &services, QWidget *parent = nullptr);
};
