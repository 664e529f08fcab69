#pragma once
// TForm7: usage information of the selected songs of one list, with a pie chart.

#include <QDialog>

class QLabel;
class QPushButton;
class PieChart;
class PieSeries;
class SongList;

class TForm7 final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 170;

    explicit TForm7(QWidget *parent = nullptr);

    PieChart *Chart1 = nullptr;
    PieSeries *Series1 = nullptr; // the only series of Chart1: the slices FillUsageInfo adds
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *ButtonOK = nullptr;
    QLabel *LabelCount = nullptr;
    QLabel *LabelTime = nullptr;
    QLabel *LabelSize = nullptr;

    void ButtonOKClick();
    void FormClose();

    // Every way of closing ends here: OK, Enter, Esc and the close box.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupChart();
    void setupPanels();
    QLabel *addValueLabel(const QString &name, int y);
};

// Fills the dialog's labels and chart from the selected songs of `list`. The chart
// must be empty, as closing the dialog leaves it.
void FillUsageInfo(TForm7 *form, const SongList &list);
