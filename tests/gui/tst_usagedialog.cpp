// The usage dialog: labels and pie filled from a list, emptied on every way of closing,
// the pie's callouts apart at any size and readable in a light and a dark palette.
#include "ColorContrast.h"
#include "Forms.h"
#include "PieChart.h"
#include "PieSeries.h"
#include "SongList.h"
#include "Unit3.h"
#include "Unit6.h"
#include "Unit7.h"
#include "WavFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Fills a TForm7 through FillUsageInfo from WAV files written for the test, then compares its
// labels, the slices of Series1 and the callouts of Chart1 with worked values. Most tests list
// their songs through SelectedSongs, set the detail check box of Form3, fill the form and only
// then show it; the callout test at many sizes appends slices to the series directly. Form3 is the
// one state shared between tests: it is made before the first, its box is unchecked after each,
// and it is destroyed at the end. Colours and positions are read from a grabbed image of the chart
// and from its own geometry.
enum class Closing { OkButton, Enter, Esc, CloseBox };

struct SelectedSongs
{
    // Declared before the list, so the files outlive the rows that name them: members are
    // destroyed in reverse order.
    WavFolder folder;
    SongList list;

    explicit SelectedSongs(const QList<quint32> &seconds)
    {
        // The file name takes the row count before the insertion, so three songs become s0.wav,
        // s1.wav and s2.wav, the names the slice labels are later compared with.
        for (const quint32 s : seconds)
            InsertSongItem(list, std::nullopt, folder.writeWav(u"s%1.wav"_s.arg(list.count()), CdSpec(s)));
        list.selectAll();
    }
};

QStringList labels(const PieSeries &series)
{
    QStringList out;
    for (const PieSlice &slice : series.slices())
        out << slice.label;
    return out;
}

// Label and value go into one string, such as "s0=300", so a single comparison covers the slices'
// number, order, names and sizes.
QStringList sliceTexts(const PieSeries &series)
{
    QStringList out;
    for (const PieSlice &slice : series.slices())
        out << u"%1=%2"_s.arg(slice.label).arg(slice.value);
    return out;
}

// The two keys are sent to the form itself and not to the button, so the form has to turn them
// into a close.
void closeBy(TForm7 &form, Closing how)
{
    switch (how) {
    case Closing::OkButton:
        QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
        break;
    case Closing::Enter:
        QTest::keyClick(&form, Qt::Key_Return);
        break;
    case Closing::Esc:
        QTest::keyClick(&form, Qt::Key_Escape);
        break;
    case Closing::CloseBox:
        form.close();
        break;
    }
}

// The angle is in degrees, clockwise from the top: 0 gives a point straight above the centre, 90
// one to its right, because y grows downwards. At 0.7 of the radius the point keeps clear of the
// centre, where all slices meet, and of the edge.
QPointF onSlice(const PieChart &chart, qreal midAngle)
{
    const PieShape pie = chart.pie();
    const qreal radians = midAngle * std::numbers::pi / 180;
    return pie.centre + QPointF(std::sin(radians), -std::cos(radians)) * pie.radius * 0.7;
}

// Clamping the centre into the box gives the box's nearest point to it. For a centre at 0,0 and a
// box from x 50 to 90 across y 0, that is 50,0: a radius of 40 stays clear, one of 60 touches. A
// centre inside the box has distance 0, and a box exactly one radius away does not count as
// touching.
bool TouchesCircle(const QRectF &box, QPointF centre, qreal radius)
{
    const QPointF nearest(std::clamp(centre.x(), box.left(), box.right()),
                          std::clamp(centre.y(), box.top(), box.bottom()));
    return QLineF(centre, nearest).length() < radius;
}

// The strongest contrast against `background` of any pixel in `area`: the core of the
// glyphs or lines drawn there.
double StrongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    // Equal colours have a ratio of 1, so an area with nothing drawn on the background, or wholly
    // outside the image, returns 1.
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // An area may reach over the image's edge, where there is no pixel to read.
            if (image.rect().contains(x, y))
                strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), background));
        }
    }
    return strongest;
}

// Roles not set here keep the default palette's colours.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    return dark;
}

} // namespace

class TestUsageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void fill_data();
    void fill();
    void closingEmptiesThePie_data();
    void closingEmptiesThePie();
    void neighbouringSlicesDiffer();
    void crowdedLabelsLeaveAndComeBack();
    void calloutsApartAtAnySize_data();
    void calloutsApartAtAnySize();
    void readableInEitherPalette_data();
    void readableInEitherPalette();
};

void TestUsageDialog::initTestCase()
{
    // Text formatted through the default locale then does not depend on the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Form3.prepare([] { return new TForm3; }); // the detail option is read from its check box
}

void TestUsageDialog::cleanupTestCase()
{
    // Done here because the application object, which widgets need, still exists; it is gone once
    // the test's main function returns.
    Form3.destroy();
}

void TestUsageDialog::cleanup()
{
    // This runs after each data row, also after one that failed and returned early, so no test
    // inherits a checked box.
    Form3->ChkBoxDetailGraph->setChecked(false);
}

void TestUsageDialog::fill_data()
{
    QTest::addColumn<QList<quint32>>("seconds");
    QTest::addColumn<int>("removed"); // files deleted after they were listed, from the front
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("fit");
    QTest::addColumn<QStringList>("slices");
    const QList<quint32> three{300, 300, 300};
    // The explicit return type makes a QString before the temporaries in the expression go,
    // whatever type the concatenation itself has.
    const auto fit = [](const QString &exact, const QString &paused, const QString &remains) -> QString {
        return u"曲の正確な長さ: "_s + exact + u"\n2 秒の曲間を入れた長さ: "_s + paused + u"\n74 分のディスクの残り: "_s
               + remains;
    };
    // Three songs of 300 s make 900 s, or 15:00. Two seconds before each add 6 s, giving 15:06,
    // and 74:00 less 15:06 leaves 58:54. The last field counts CD frames, 75 to the second. The
    // free slice ignores the pauses: 4440 - 900 = 3540 s.
    const QString threeFit = fit(u"15:00:00"_s, u"15:06:00"_s, u"58:54:00"_s);
    QTest::newRow("plain") << three << 0 << false << u"15:00"_s << threeFit
                           << QStringList{u"選択 15:00=900"_s, u"空き 59:00=3540"_s};
    QTest::newRow("detailed") << three << 0 << true << u"15:00"_s << threeFit
                              << QStringList{u"s0=300"_s, u"s1=300"_s, u"s2=300"_s, u"空き 59:00=3540"_s};
    // Twice 2220 s is 4440 s, the whole 74 minutes, so there is no free slice; the two pauses
    // alone push the remainder to minus 4 s.
    QTest::newRow("exactly the disc") << QList<quint32>{2220, 2220} << 0 << true << u"74:00"_s
                                      << fit(u"74:00:00"_s, u"74:04:00"_s, u"-0:04:00"_s)
                                      << QStringList{u"s0=2220"_s, u"s1=2220"_s};
    // Here 4830 s exceed the disc: the free slice is left out rather than given a negative value,
    // and the single slice keeps the full length.
    QTest::newRow("over the disc") << QList<quint32>{2415, 2415} << 0 << false << u"80:30"_s
                                   << fit(u"80:30:00"_s, u"80:34:00"_s, u"-6:34:00"_s)
                                   << QStringList{u"選択 80:30=4830"_s};
    // The first file is gone, so two songs count: 600 s, with only two pauses, or 10:04. The free
    // slice is 4440 - 600 = 3840 s.
    QTest::newRow("removed file") << three << 1 << true << u"10:00"_s
                                  << fit(u"10:00:00"_s, u"10:04:00"_s, u"63:56:00"_s)
                                  << QStringList{u"s1=300"_s, u"s2=300"_s, u"空き 64:00=3840"_s};
    // With no file left to open, the plain view still has its selection slice, at 0, while the
    // detailed view below has only the free one. No pause is counted either.
    QTest::newRow("nothing opens, plain")
        << three << 3 << false << u"0:00"_s << fit(u"0:00:00"_s, u"0:00:00"_s, u"74:00:00"_s)
        << QStringList{u"選択 0:00=0"_s, u"空き 74:00=4440"_s};
    QTest::newRow("nothing opens, detailed")
        << three << 3 << true << u"0:00"_s << fit(u"0:00:00"_s, u"0:00:00"_s, u"74:00:00"_s)
        << QStringList{u"空き 74:00=4440"_s};
}

void TestUsageDialog::fill()
{
    QFETCH(QList<quint32>, seconds);
    QFETCH(int, removed);
    QFETCH(bool, detail);
    const SelectedSongs songs(seconds);
    // Deleting after listing leaves rows whose files no longer open.
    for (int row = 0; row < removed; ++row)
        QVERIFY(QFile::remove(songs.list.item(row).path()));
    // Set before filling, since that is when the option decides between one slice for all songs
    // and one for each.
    Form3->ChkBoxDetailGraph->setChecked(detail);
    TForm7 form;
    FillUsageInfo(&form, songs.list);

    // The count includes songs whose files were removed, unlike the time.
    QCOMPARE(form.LabelCount->text(), QString::number(seconds.size()));
    QTEST(form.LabelTime->text(), "time");
    // The exact fit of the selected songs, in CD frames, with the pauses before each.
    QTEST(form.LabelTime->toolTip(), "fit");
    QTEST(sliceTexts(*form.Series1), "slices");
    QCOMPARE(form.Series1->name(), u"使用状況"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Chart1->callouts().size(), size_t(form.Series1->count())); // all fit beside the pie
}

void TestUsageDialog::closingEmptiesThePie_data()
{
    QTest::addColumn<Closing>("how");
    QTest::newRow("OK button") << Closing::OkButton;
    QTest::newRow("Enter") << Closing::Enter;
    QTest::newRow("Esc") << Closing::Esc;
    QTest::newRow("close box") << Closing::CloseBox;
}

// Removed last first, and the next showing holds the same slices again, not twice as many.
void TestUsageDialog::closingEmptiesThePie()
{
    QFETCH(Closing, how);
    const SelectedSongs songs({60, 120});
    Form3->ChkBoxDetailGraph->setChecked(true);
    TForm7 form;
    QStringList before;
    QStringList removed;
    // Connected before the first filling, so the recorder sees each change. When the list is one
    // shorter and the rest is unchanged, it notes the label that left the end; any other
    // shrinking, such as clearing everything at once, is noted as "?" and fails the comparison
    // below.
    connect(form.Series1, &PieSeries::changed, &form, [&] {
        const QStringList now = labels(*form.Series1);
        if (now.size() < before.size())
            removed << (now.size() == before.size() - 1 && before.first(now.size()) == now ? before.last() : u"?"_s);
        before = now;
    });
    // The same form is shown twice, so slices left from the first showing would turn up in the
    // second.
    for (int showing = 0; showing < 2; ++showing) {
        removed.clear();
        FillUsageInfo(&form, songs.list);
        form.show();
        // Waits until the window is active, not merely exposed, because two of the rows close it
        // by key.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // 60 and 120 s leave 4440 - 180 = 4260 s, or 71:00.
        QCOMPARE(sliceTexts(*form.Series1), (QStringList{u"s0=60"_s, u"s1=120"_s, u"空き 71:00=4260"_s}));
        closeBy(form, how);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.Series1->count(), 0);
        QCOMPARE(removed, (QStringList{u"空き 71:00"_s, u"s1"_s, u"s0"_s}));
    }
}

// Automatic colours repeat after a while; they must never meet, the last slice and
// the first included, or two songs would read as one.
void TestUsageDialog::neighbouringSlicesDiffer()
{
    Form3->ChkBoxDetailGraph->setChecked(true);
    // With the free slice these give 2, 3, 10, 11, 12, 20, 21, 22 and 31 slices, so the last slice
    // meets the first at different points of the colour sequence.
    for (const int songCount : {1, 2, 9, 10, 11, 19, 20, 21, 30}) {
        const SelectedSongs songs(QList<quint32>(songCount, 10));
        TForm7 form;
        FillUsageInfo(&form, songs.list);
        const int slices = form.Series1->count();
        // Even 30 songs take only 300 s, so there is always a free slice besides the songs.
        QCOMPARE(slices, songCount + 1);
        // The remainder closes the circle: of 11 slices, number 10 is compared with number 0.
        // There are at least two slices, so none is compared with itself.
        for (int i = 0; i < slices; ++i) {
            QVERIFY2(form.Chart1->sliceColour(i) != form.Chart1->sliceColour((i + 1) % slices),
                     qPrintable(u"slices %1 and %2 of %3"_s.arg(i).arg((i + 1) % slices).arg(slices)));
        }
    }
}

// Twenty songs do not all find room beside the pie at the design size: every slice still
// shows its label as its tool tip, and enlarging the dialog brings all callouts back.
void TestUsageDialog::crowdedLabelsLeaveAndComeBack()
{
    Form3->ChkBoxDetailGraph->setChecked(true);
    const SelectedSongs songs(QList<quint32>(20, 60));
    TForm7 form;
    FillUsageInfo(&form, songs.list);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.Chart1->callouts().empty());
    // The rest of the test needs this crowding: were all 21 callouts shown already, enlarging
    // would prove nothing.
    QVERIFY(form.Chart1->callouts().size() < size_t(form.Series1->count()));

    // Slices follow each other clockwise from the top. A 60 s song spans 60 * 360 / 4440, about
    // 4.9 degrees, so the first is probed near 2.4 degrees and the second near 7.3.
    qreal start = 0;
    for (const PieSlice &slice : form.Series1->slices()) {
        const qreal span = slice.value * 360 / form.Series1->sum();
        const QPoint at = onSlice(*form.Chart1, start + span / 2).toPoint();
        start += span;
        // Sending the help event directly avoids moving the pointer and waiting for the tool tip
        // delay.
        QHelpEvent help(QEvent::ToolTip, at, form.Chart1->mapToGlobal(at));
        QCoreApplication::sendEvent(form.Chart1, &help);
        QTRY_COMPARE(QToolTip::text(), slice.label);
    }
    QToolTip::hideText();

    form.resize(900, 700);
    // Retried, as the new layout may arrive only after further events.
    QTRY_COMPARE(form.Chart1->callouts().size(), size_t(form.Series1->count()));
}

void TestUsageDialog::calloutsApartAtAnySize_data()
{
    QTest::addColumn<int>("slices");
    QTest::addColumn<QSize>("size");
    for (const int count : {1, 2, 60, 999, 100000}) {
        QTest::addRow("%d slices, design size", count) << count << QSize(316, 149);
        QTest::addRow("%d slices, enlarged", count) << count << QSize(900, 700);
    }
}

// Whatever the number of slices, the callouts that find room sit beside the pie and its
// rim, apart from each other, and the pie still shows its slices' colours.
void TestUsageDialog::calloutsApartAtAnySize()
{
    QFETCH(int, slices);
    QFETCH(QSize, size);
    TForm7 form;
    // Values run from 100 to 340 in steps of 40 and start again at every seventh slice, so
    // neighbours differ in width.
    for (int i = 0; i < slices; ++i)
        form.Series1->append(u"Song %1"_s.arg(i), 100 + i % 7 * 40);
    form.resize(size);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    PieChart &chart = *form.Chart1;
    const std::vector<Callout> &callouts = chart.callouts();
    QVERIFY(!callouts.empty());
    const PieShape pie = chart.pie();
    const QImage image = chart.grab().toImage();
    for (size_t i = 0; i < callouts.size(); ++i) {
        const QRectF box = callouts[i].box;
        QVERIFY2(QRectF(chart.rect()).contains(box), qPrintable(QString::number(callouts[i].slice)));
        QVERIFY(!TouchesCircle(box, pie.centre, pie.radius));
        // The same circle moved down by the chart's depth stands for the bottom of the rim.
        QVERIFY(!TouchesCircle(box, pie.centre + QPointF(0, chart.depth()), pie.radius)); // the rim
        // Strictly rising numbers also mean that no slice has two callouts.
        if (i > 0)
            QVERIFY(callouts[i - 1].slice < callouts[i].slice);
        for (size_t j = i + 1; j < callouts.size(); ++j)
            QVERIFY2(!box.intersects(callouts[j].box),
                     qPrintable(u"%1 and %2"_s.arg(callouts[i].slice).arg(callouts[j].slice)));
    }
    // Around the middle of the top face every slice colour shows, thin slices merged or not.
    QSet<QRgb> colours;
    // One sample per degree. At least ten colours are asked for, or as many as there are slices
    // when fewer: 2 slices need 2, 100000 still need 10.
    for (int step = 0; step < 360; ++step)
        colours << image.pixel(onSlice(chart, step).toPoint());
    QVERIFY2(colours.size() >= std::min(slices, 10), qPrintable(QString::number(colours.size())));
}

void TestUsageDialog::readableInEitherPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light default") << QPalette();
    QTest::newRow("dark") << DarkPalette();
}

// The callouts' text stands out from the window at 4.5:1 and more, and the rim's lower
// edge at 3:1, whatever the palette.
void TestUsageDialog::readableInEitherPalette()
{
    QFETCH(QPalette, palette);
    Form3->ChkBoxDetailGraph->setChecked(true);
    // These take 2700 s and leave 1740 s free, hence the four callouts expected below.
    const SelectedSongs songs({600, 900, 1200});
    TForm7 form;
    form.setPalette(palette);
    FillUsageInfo(&form, songs.list);
    form.resize(500, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    PieChart &chart = *form.Chart1;
    const QImage image = chart.grab().toImage();
    const QColor window = palette.color(QPalette::Window);
    // The contrasts below are measured against this colour, so the chart must really have it as
    // its background.
    QCOMPARE(image.pixelColor(1, 1), window);
    QCOMPARE(chart.callouts().size(), size_t(4));
    for (const Callout &callout : chart.callouts()) {
        // Clear of the arm, which ends at the box's near side.
        const double text = StrongestContrast(image, callout.box.adjusted(2, 0, -2, 0).toAlignedRect(), window);
        QVERIFY2(text >= ReadableContrast, qPrintable(u"slice %1: %2"_s.arg(callout.slice).arg(text)));
    }
    const PieShape pie = chart.pie();
    const QPoint bottom = (pie.centre + QPointF(0, pie.radius)).toPoint();
    // A column one pixel wide and 12 high, going down from the lowest point of the top face.
    const double rim = StrongestContrast(image, QRect(bottom, QSize(1, 12)), window);
    QVERIFY2(rim >= 3, qPrintable(QString::number(rim)));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestUsageDialog)
#include "tst_usagedialog.moc"
