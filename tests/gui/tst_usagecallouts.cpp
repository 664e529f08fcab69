// Where the usage pie's labels go: beside the pie, never over each other or the pie,
// left out when there is no room, back when there is.

#include "UsageCallouts.h"

#include <QLineF>
#include <QtTest>

#include <cmath>

namespace {

constexpr qreal Arm = 6;
const PieShape Pie{QPointF(113, 75), 40};
const QRectF Face(0, 0, 226, 149); // the chart's face at the dialog's design size

// `count` slices with shares 1, 2, 3 ... of the full circle, each label `width` wide.
std::vector<CalloutText> Slices(int count, qreal width = 40, qreal height = 17)
{
    qreal total = 0;
    for (int i = 1; i <= count; ++i)
        total += i;
    std::vector<CalloutText> texts;
    qreal start = 0;
    for (int i = 1; i <= count; ++i) {
        const qreal span = 360 * i / total;
        texts.push_back({start + span / 2, span, QSizeF(width, height)});
        start += span;
    }
    return texts;
}

qreal DistanceFromCentre(const QLineF &segment)
{
    const QPointF d = segment.p2() - segment.p1();
    const qreal length2 = QPointF::dotProduct(d, d);
    const qreal t = length2 > 0 ? std::clamp(QPointF::dotProduct(Pie.centre - segment.p1(), d) / length2, 0.0, 1.0)
                                : 0.0;
    return QLineF(Pie.centre, segment.p1() + t * d).length();
}

bool BoxTouchesPie(const QRectF &box)
{
    const QPointF nearest(std::clamp(Pie.centre.x(), box.left(), box.right()),
                          std::clamp(Pie.centre.y(), box.top(), box.bottom()));
    return QLineF(Pie.centre, nearest).length() < Pie.radius;
}

} // namespace

class TestUsageCallouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apartFromEachOtherAndThePie_data();
    void apartFromEachOtherAndThePie();
    void leftOutWhenCrowdedBackWhenRoomy_data();
    void leftOutWhenCrowdedBackWhenRoomy();
    void tooWideForEitherSideIsLeftOut();
    void aWholeCircleStillGetsItsLabel();
    void measuresOnlyWhatCanFit_data();
    void measuresOnlyWhatCanFit();
};

void TestUsageCallouts::apartFromEachOtherAndThePie_data()
{
    QTest::addColumn<int>("slices");
    QTest::addColumn<QRectF>("face");
    for (const int count : {1, 2, 4, 20, 60}) {
        QTest::addRow("%d slices, design size", count) << count << Face;
        QTest::addRow("%d slices, enlarged", count) << count << QRectF(0, 0, 700, 1200);
    }
}

void TestUsageCallouts::apartFromEachOtherAndThePie()
{
    QFETCH(int, slices);
    QFETCH(QRectF, face);
    const std::vector<CalloutText> texts = Slices(slices);
    const std::vector<Callout> placed = PlaceCallouts(Pie, face, texts, Arm);
    QVERIFY(!placed.empty());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Callout &callout = placed[i];
        QVERIFY2(face.contains(callout.box), qPrintable(QString::number(callout.slice)));
        QVERIFY(!BoxTouchesPie(callout.box));
        QCOMPARE(callout.box.size(), texts[size_t(callout.slice)].size);
        for (size_t j = i + 1; j < placed.size(); ++j)
            QVERIFY2(!callout.box.intersects(placed[j].box),
                     qPrintable(QStringLiteral("%1 and %2").arg(callout.slice).arg(placed[j].slice)));
        // The arm leaves the pie at its slice and never crosses back over it.
        QCOMPARE(QLineF(Pie.centre, callout.arm.first()).length(), Pie.radius);
        for (qsizetype k = 1; k < callout.arm.size(); ++k)
            QVERIFY(DistanceFromCentre(QLineF(callout.arm[k - 1], callout.arm[k])) >= Pie.radius - 1e-6);
        const QPointF end = callout.arm.last();
        QVERIFY(qFuzzyCompare(end.x(), callout.box.left()) || qFuzzyCompare(end.x(), callout.box.right()));
    }
}

void TestUsageCallouts::leftOutWhenCrowdedBackWhenRoomy_data()
{
    QTest::addColumn<int>("slices");
    QTest::newRow("20 songs") << 20;
    QTest::newRow("60 songs") << 60;
}

void TestUsageCallouts::leftOutWhenCrowdedBackWhenRoomy()
{
    QFETCH(int, slices);
    const std::vector<CalloutText> texts = Slices(slices);
    const auto crowded = PlaceCallouts(Pie, Face, texts, Arm);
    QVERIFY(crowded.size() < texts.size());
    // The largest slices keep their labels.
    QCOMPARE(crowded.back().slice, slices - 1);

    const QRectF roomy(0, 0, 400, slices * 20.0 / 2 + 200);
    const PieShape centred{roomy.center(), 40};
    QCOMPARE(PlaceCallouts(centred, roomy, texts, Arm).size(), texts.size());
}

void TestUsageCallouts::tooWideForEitherSideIsLeftOut()
{
    std::vector<CalloutText> texts = Slices(2);
    texts[0].size.setWidth(Face.width() / 2);
    const auto placed = PlaceCallouts(Pie, Face, texts, Arm);
    QCOMPARE(placed.size(), size_t(1));
    QCOMPARE(placed.front().slice, 1);
}

void TestUsageCallouts::aWholeCircleStillGetsItsLabel()
{
    const std::vector<CalloutText> texts{{180, 360, QSizeF(60, 17)}};
    const auto placed = PlaceCallouts(Pie, Face, texts, Arm);
    QCOMPARE(placed.size(), size_t(1));
    QVERIFY(Face.contains(placed.front().box));
}

void TestUsageCallouts::measuresOnlyWhatCanFit_data()
{
    QTest::addColumn<int>("slices");
    for (const int count : {1, 4, 60, 100000})
        QTest::addRow("%d slices", count) << count;
}

// Placing the labels of a pie of any size measures no more of them than its columns
// have lines, and places them as if all had been measured.
void TestUsageCallouts::measuresOnlyWhatCanFit()
{
    QFETCH(int, slices);
    constexpr qreal Height = 17;
    const std::vector<CalloutText> texts = Slices(slices, 40, Height);
    int measured = 0;
    const auto placed = PlaceCallouts(
        Pie, Face, texts, Height, [&](int) { return ++measured, 40.0; }, Arm);
    const int lines = int((Face.height() + 1) / (Height + 1)); // a column's, with the gap between two
    QVERIFY2(measured <= std::min(slices, 2 * lines), qPrintable(QString::number(measured)));
    QVERIFY(!placed.empty());
    if (slices > 60)
        return; // placing them all at once would take too long
    const auto all = PlaceCallouts(Pie, Face, texts, Arm);
    QCOMPARE(placed.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        QCOMPARE(placed[i].slice, all[i].slice);
        QCOMPARE(placed[i].box, all[i].box);
        QCOMPARE(placed[i].arm, all[i].arm);
    }
}

QTEST_MAIN(TestUsageCallouts)

#include "tst_usagecallouts.moc"
