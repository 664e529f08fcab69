// The link label: its look, its address, its colours while hovered and while opening.

#include "FakeServices.h"
#include "LinkLabel.h"

#include <QEnterEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The font colour the label had each time it was painted.
class PaintRecorder final : public QObject
{
public:
    // Has to be created before the painting it is to record, since it sees only events sent after
    // it was installed.
    explicit PaintRecorder(TLinkLabel &label)
        : m_label(label)
    {
        label.installEventFilter(this);
    }

    // A filter runs before the label handles the event, so the colour noted is the one the label
    // is about to be painted with. Returning false lets the painting go ahead.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.append(m_label.fontColor());
        return false;
    }

    QList<QColor> painted;

private:
    TLinkLabel &m_label;
};

// Sends the event straight to the label, so the test does not depend on where the real mouse
// pointer is. The label has handled it by the time this returns.
void enter(TLinkLabel &label)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&label, &event);
}

void leave(TLinkLabel &label)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &event);
}

} // namespace

class TestLinkLabel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksLikeALinkWhenCreated()
    {
        // The label is given the shell by reference, so the shell is declared first and outlives
        // it.
        FakeDesktopShell shell;
        const TLinkLabel label(shell);
        QCOMPARE(label.fontColor(), QColor(Qt::blue));
        QVERIFY(label.font().underline());
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label.ActionColor, QColor(255, 0, 0));
        QCOMPARE(label.ActiveColor, QColor(0, 255, 255));
        QVERIFY(label.LinkAddress().isEmpty());
    }

    void keepsOtherFontStyles()
    {
        QWidget parent;
        // The parent is bold before the label is created, so the label has to add its underline to
        // the inherited font and not replace that font.
        QFont bold = parent.font();
        bold.setBold(true);
        parent.setFont(bold);
        FakeDesktopShell shell;
        const TLinkLabel label(shell, &parent);
        QVERIFY(label.font().bold());
        QVERIFY(label.font().underline());
    }

    // Characters up to the blank, U+0020, are cut from both ends and nothing else is. In the
    // control character row \x01 and \x1f go, but \x7f stays, as does the ideographic space
    // U+3000.
    void trimsTheAddress_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks and a tab") << u"  mailto:a@example.org\t"_s << u"mailto:a@example.org"_s;
        QTest::newRow("inner blanks stay") << u" http://example.org/a b \r\n"_s << u"http://example.org/a b"_s;
        QTest::newRow("control characters") << u"\x01\x1fhttp://example.org/\x7f"_s << u"http://example.org/\x7f"_s;
        QTest::newRow("ideographic space stays") << u"\u3000x\u3000"_s << u"\u3000x\u3000"_s;
        QTest::newRow("only blanks") << u" \t "_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void trimsTheAddress()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        FakeDesktopShell shell;
        TLinkLabel label(shell);
        label.SetLinkAddress(value);
        QCOMPARE(label.LinkAddress(), stored);
    }

    void hoverShowsTheActiveColourThenTheSavedOne()
    {
        FakeDesktopShell shell;
        TLinkLabel label(shell);
        // A colour other than the default blue shows that leaving brings back the colour from
        // before the hover and not a fixed one.
        label.setFontColor(Qt::darkGreen);
        enter(label);
        QCOMPARE(label.fontColor(), QColor(Qt::cyan));
        leave(label);
        QCOMPARE(label.fontColor(), QColor(Qt::darkGreen));
    }

    void clickShowsTheActionColourWhileOpening()
    {
        QWidget window;
        FakeDesktopShell shell;
        auto *label = new TLinkLabel(shell, &window);
        label->setText(u"Songloft"_s);
        label->SetLinkAddress(u" https://www.example.org/ "_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PaintRecorder recorder(*label);
        QColor colourWhileOpening;
        QList<QColor> paintedBeforeOpening;
        // Runs while the label waits for the shell, the only moment when the colour for opening
        // can be seen. The list of paints is copied here because more are added afterwards.
        shell.whileOpening = [&] {
            colourWhileOpening = label->fontColor();
            paintedBeforeOpening = recorder.painted;
        };
        QSignalSpy clicked(label, &TLinkLabel::clicked);

        enter(*label);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));

        // The blanks around the address were removed before it reached the shell.
        QCOMPARE(shell.opened, QList<QUrl>{QUrl(u"https://www.example.org/"_s)});
        QCOMPARE(colourWhileOpening, QColor(Qt::red));
        // Painted red before the desktop was asked, and hovered again right after.
        QVERIFY(!paintedBeforeOpening.isEmpty());
        // Setting the colour is not enough: the label must really have been repainted before the
        // shell was called, or the user would never see red.
        QCOMPARE(paintedBeforeOpening.last(), QColor(Qt::red));
        QCOMPARE(recorder.painted.last(), QColor(Qt::cyan));
        QCOMPARE(label->fontColor(), QColor(Qt::cyan));
        QCOMPARE(clicked.count(), 1);
        leave(*label);
        // The saved colour is still blue, so neither the hover nor the click has overwritten it.
        QCOMPARE(label->fontColor(), QColor(Qt::blue));
    }

    void hiddenLabelOpensWithoutColourChanges()
    {
        FakeDesktopShell shell;
        TLinkLabel label(shell);
        label.SetLinkAddress(u"mailto:songloft@example.org"_s);
        PaintRecorder recorder(label);
        QColor colourWhileOpening;
        shell.whileOpening = [&] { colourWhileOpening = label.fontColor(); };

        // Opens the address without a click. The label was never shown, so there is nothing to
        // paint and its colour stays blue throughout.
        QCOMPARE(label.Execute(), TLinkLabel::LinkOpened);

        QCOMPARE(shell.opened, QList<QUrl>{QUrl(u"mailto:songloft@example.org"_s)});
        QCOMPARE(colourWhileOpening, QColor(Qt::blue));
        QVERIFY(recorder.painted.isEmpty());
    }

    void failureShowsOnlyInTheResult()
    {
        QWidget window;
        FakeDesktopShell shell;
        shell.answer = false;
        auto *label = new TLinkLabel(shell, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // An empty address is still passed on to the shell, as an empty URL, and the shell's
        // refusal comes back as the result.
        QCOMPARE(label->ExecuteLinkLabel(QString()), TLinkLabel::LinkNotOpened);

        QCOMPARE(shell.opened.size(), 1);
        QVERIFY(shell.opened.first().isEmpty());
        // After a failure the label has to return to its own colour just as it does after a
        // success.
        QCOMPARE(label->fontColor(), QColor(Qt::blue));
    }

    void releaseOutsideTheLabelOpensNothing()
    {
        QWidget window;
        FakeDesktopShell shell;
        auto *label = new TLinkLabel(shell, &window);
        // The fixed size of 60 by 13 puts the press at (3, 3) inside the label and the release at
        // (100, 40) outside it.
        label->setGeometry(0, 0, 60, 13);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
        // The position is relative to the label, which still receives the release and has to
        // decide by the position that this was no click.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(100, 40));
        QVERIFY(shell.opened.isEmpty());
    }
};

QTEST_MAIN(TestLinkLabel)
#include "tst_linklabel.moc"
