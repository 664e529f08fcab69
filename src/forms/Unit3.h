#pragma once
// Form3: the options dialog, whose controls the other windows read.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSlider;

class TForm3 final : public QDialog
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    QCheckBox *ChkBoxSpace = nullptr;
    QCheckBox *ChkBoxDetailGraph = nullptr;
    QLineEdit *EditBegin = nullptr;
    QSlider *TrackBarBegin = nullptr;
    QLineEdit *EditEnd = nullptr;
    QSlider *TrackBarEnd = nullptr;
};
