// The usage dialog: labels and pie filled from a list, emptied on every way of closing.
#include "Forms.h"
#include "SongList.h"
#include "Unit3.h"
#include "Unit6.h"
#include "Unit7.h"
#include "UsageCallouts.h"
#include "WavFixture.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

enum class Closing { OkButton, Enter, Esc, CloseBox };

struct SelectedSongs
{
    WavFolder folder;
    SongList list;

    explicit SelectedSongs(const QList<quint32> &seconds)
    {
        for (const quint32 s : seconds)
            InsertSongItem(list, std::nullopt, folder.writeWav(u"s%1.wav"_s.arg(list.count()), CdSpec(s)));
        list.selectAll();
    }
};

QStringList sliceTexts(const QPieSeries *series)
{
    QStringList out;
    for (const QPieSlice *slice : series->slices())
        out << u"%1=%2"_s.arg(slice->label()).arg(slice->value());
    return out;
}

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

} // namespace

class TestUsageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fill_data();
    void fill();
    void closingEmptiesThePie_data();
    void closingEmptiesThePie();
    void neighbouringSlicesDiffer();
    void crowdedLabelsLeaveAndComeBack();
};

void TestUsageDialog::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Form3 = new TForm3; // the detail option is read from its check box
}

void TestUsageDialog::cleanupTestCase()
{
    delete Form3;
    Form3 = nullptr;
}

void TestUsageDialog::fill_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QStringList>("slices");
    QTest::newRow("plain") << false << QStringList{u"選択 15:00=900"_s, u"空き 59:00=3540"_s};
    QTest::newRow("detailed") << true << QStringList{u"s0=300"_s, u"s1=300"_s, u"s2=300"_s, u"空き 59:00=3540"_s};
}

void TestUsageDialog::fill()
{
    QFETCH(bool, detail);
    const SelectedSongs songs({300, 300, 300});
    Form3->ChkBoxDetailGraph->setChecked(detail);
    TForm7 form;
    FillUsageInfo(&form, songs.list);
    Form3->ChkBoxDetailGraph->setChecked(false);

    QCOMPARE(form.LabelCount->text(), u"3"_s);
    QCOMPARE(form.LabelTime->text(), u"15:00"_s);
    QCOMPARE(form.LabelSize->text(), u"151.41MB"_s);
    // The exact fit of the selected songs, in CD frames, with the pauses before each.
    QCOMPARE(form.LabelTime->toolTip(), u"曲の正確な長さ: 15:00:00\n2 秒の曲間を入れた長さ: 15:06:00\n"
                                        u"74 分のディスクの残り: 58:54:00"_s);
    QTEST(sliceTexts(form.Series1), "slices");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.callouts().callouts().size(), size_t(form.Series1->count())); // all fit beside the pie
    // The rim under the pie follows its slices.
    const QList<QAbstractSeries *> series = form.Chart1->chart()->series();
    QCOMPARE(series.size(), 2);
    QCOMPARE(static_cast<QPieSeries *>(series.front())->count(), form.Series1->count());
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
    QStringList removed;
    connect(form.Series1, &QPieSeries::removed, &form, [&removed](const QList<QPieSlice *> &slices) {
        for (const QPieSlice *slice : slices)
            removed << slice->label();
    });
    for (int showing = 0; showing < 2; ++showing) {
        removed.clear();
        FillUsageInfo(&form, songs.list);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.Series1->count(), 3);
        closeBy(form, how);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.Series1->count(), 0);
        QCOMPARE(removed, (QStringList{u"空き 71:00"_s, u"s1"_s, u"s0"_s}));
    }
    Form3->ChkBoxDetailGraph->setChecked(false);
}

// Automatic colours repeat after a while; they must never meet, the last slice and
// the first included, or two songs would read as one.
void TestUsageDialog::neighbouringSlicesDiffer()
{
    Form3->ChkBoxDetailGraph->setChecked(true);
    for (const int songCount : {1, 2, 9, 10, 11, 19, 20, 21, 30}) {
        const SelectedSongs songs(QList<quint32>(songCount, 10));
        TForm7 form;
        FillUsageInfo(&form, songs.list);
        const QList<QPieSlice *> slices = form.Series1->slices();
        QCOMPARE(slices.size(), songCount + 1);
        for (qsizetype i = 0; i < slices.size(); ++i) {
            QPieSlice *next = slices[(i + 1) % slices.size()];
            QVERIFY2(slices[i]->color() != next->color(),
                     qPrintable(u"slices %1 and %2 of %3"_s.arg(i).arg((i + 1) % slices.size()).arg(slices.size())));
        }
    }
    Form3->ChkBoxDetailGraph->setChecked(false);
}

// Twenty songs do not all find room beside the pie at the design size: those left out
// still show as tool tips, and enlarging the dialog brings them all back.
void TestUsageDialog::crowdedLabelsLeaveAndComeBack()
{
    Form3->ChkBoxDetailGraph->setChecked(true);
    const SelectedSongs songs(QList<quint32>(20, 60));
    TForm7 form;
    FillUsageInfo(&form, songs.list);
    Form3->ChkBoxDetailGraph->setChecked(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.callouts().callouts().empty());
    QVERIFY(form.callouts().callouts().size() < size_t(form.Series1->count()));

    for (QPieSlice *slice : form.Series1->slices()) {
        Q_EMIT form.Series1->hovered(slice, true);
        QTRY_COMPARE(QToolTip::text(), slice->label());
    }
    Q_EMIT form.Series1->hovered(form.Series1->slices().constLast(), false);

    form.resize(900, 700);
    QTRY_COMPARE(form.callouts().callouts().size(), size_t(form.Series1->count()));
}

QTEST_MAIN(TestUsageDialog)
#include "tst_usagedialog.moc"
