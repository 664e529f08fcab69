#include "Unit4.h"

TAboutDlg::TAboutDlg(const Services &, QWidget *parent)
    : QDialog(parent)
{
}
