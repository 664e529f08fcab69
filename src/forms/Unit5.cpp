#include "Unit5.h"

TForm5::TForm5(const Services &, QWidget *parent)
    : QDialog(parent)
{
}
