/*
 * Checks ContrastRatio() against known figures in a data table, then ReadableOn(), which picks
 * between a preferred colour and a fallback by how well the first reads on a background.
 */
#include "ColorContrast.h"

#include <QTest>

class TestColorContrast final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reference figures from WCAG 2's own examples and common checkers.
    void ratio_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // The same pair swapped: the ratio must not depend on the order of the arguments.
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x32, 0x32, 0x32) << QColor(0x32, 0x32, 0x32) << 1.0;
        // The grey's relative luminance is about 0.184, so 1.05 / 0.234 gives about 4.48.
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("blue on dark grey") << QColor(Qt::blue) << QColor(0x32, 0x32, 0x32) << 1.49;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    }
    void ratio()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, expected);
        // The expected figures are rounded to two decimals, hence the tolerance.
        QVERIFY2(qAbs(ContrastRatio(first, second) - expected) < 0.01,
                 qPrintable(QString::number(ContrastRatio(first, second))));
    }

    void readableOnKeepsThePreferredColourOnlyWhereItReads()
    {
        QCOMPARE(ReadableOn(Qt::blue, Qt::white, Qt::cyan), QColor(Qt::blue));
        // Blue on this grey reaches only about 1.49, as in the table above, so the fallback is
        // returned.
        QCOMPARE(ReadableOn(Qt::blue, QColor(0x32, 0x32, 0x32), Qt::cyan), QColor(Qt::cyan));
    }
};

QTEST_GUILESS_MAIN(TestColorContrast)
#include "tst_colorcontrast.moc"
