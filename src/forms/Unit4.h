#pragma once
// TAboutDlg: the about box.

#include "Services.h"
#include <QDialog>

class TAboutDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutDlg(const Services &services, QWidget *parent = nullptr);
};
