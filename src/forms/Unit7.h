#pragma once
// TForm7: usage information of the selected songs of one list, with a pie chart.

#include <QDialog>

class QLabel;
class QPushButton;
class SongList;
class QChartView;
class QPieSeries;
class UsageCallouts;

class TForm7 final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 170;

    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    QChartView *Chart1 = nullptr;
    QPieSeries *Series1 = nullptr; // the only series of Chart1: the slices FillUsageInfo adds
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

    // The slices' labels as they are placed beside the pie.
    const UsageCallouts &callouts() const { return *m_callouts; }

    void ButtonOKClick();
    void FormClose();

    // Every way of closing ends here: OK, Enter, Esc and the close box.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupChart();
    void setupPanels();
    QLabel *addValueLabel(const QString &name, int y);
    void styleSlices();
    void copyRim();
    void fitToPlotArea();

    QPieSeries *m_rim = nullptr; // a darker copy drawn a few pixels lower: the pie's edge
    UsageCallouts *m_callouts = nullptr;
};

// Fills the dialog's labels and chart from the selected songs of `list`. The chart
// must be empty, as closing the dialog leaves it.
void FillUsageInfo(TForm7 *form, const SongList &list);
