// The about box: its links open their addresses, and every key that closes it does.

#include "AboutSettings.h"
#include "FakeServices.h"
#include "LinkLabel.h"
#include "Unit4.h"

#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// In each test the fakes are declared before the dialog, so they are destroyed after it and its
// services last as long as it does.
class TestAboutDlg final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksOpenTheirAddresses_data()
    {
        // The flag picks the label to click. The expected address comes from AboutSettings, so a
        // changed setting needs no change here.
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("address");
        QTest::newRow("author") << true << AboutSettings::AuthorAddress.toString();
        QTest::newRow("web site") << false << AboutSettings::SiteAddress.toString();
    }

    void linksOpenTheirAddresses()
    {
        QFETCH(bool, author);
        QFETCH(QString, address);
        FakeServices fakes;
        const FakeDesktopShell &shell = fakes.shell;
        TAboutDlg dialog(fakes.services());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        TLinkLabel *link = author ? dialog.LinkLabel1 : dialog.LinkLabel2;
        QVERIFY(!link->text().isEmpty());
        // Clicks near the corner instead of the default centre, so the label has to react away
        // from its middle too.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));

        // Comparing the whole list fails on a wrong address, on no opening and on a second one.
        QCOMPARE(shell.opened, QList<QUrl>{QUrl(address)});
        // Only the reserved example domain, never a real address.
        QVERIFY(address.contains(u"example.org"_s));
        QCOMPARE(link->fontColor(), QColor(Qt::blue));
    }

    void closesByEveryKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void closesByEveryKey()
    {
        QFETCH(int, key);
        FakeServices fakes;
        const FakeDesktopShell &shell = fakes.shell;
        TAboutDlg dialog(fakes.services());
        // open() returns at once, whereas exec() would block here until the dialog closed and the
        // key could not be sent.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key(key));
        QVERIFY(!dialog.isVisible());
        QVERIFY(shell.opened.isEmpty());
    }

    void showsTheProgramIcon()
    {
        FakeServices fakes;
        const TAboutDlg dialog(fakes.services());
        // A pixmap that failed to load is null and measures 0x0, so the size also proves that the
        // icon was found.
        QCOMPARE(dialog.Image1->pixmap().size(), QSize(32, 32));
    }
};

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
