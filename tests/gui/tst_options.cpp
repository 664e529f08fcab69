// The options dialog: typed seconds, committing, and restoring on every way of closing.
#include "Unit3.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Closing { OkButton, Enter, CancelButton, Esc, CloseBox };

// Shows the dialog the way the list windows do, minus the blocking loop.
void showOptions(TForm3 &form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// Selecting the whole text first makes the typed keys replace the old value instead of adding to
// it. An empty text needs the Delete key, because keyClicks with no characters sends nothing and
// the old value would stay.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Enter and Esc go to whichever widget has the focus, so the caller decides where they land; in
// closing() that is EditBegin. The mouse cases click the button itself, and CloseBox asks the
// window to close without any key or button.
void closeBy(TForm3 &form, Closing how)
{
    switch (how) {
    case Closing::OkButton:
        QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
        break;
    case Closing::Enter:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Closing::CancelButton:
        QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
        break;
    case Closing::Esc:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Closing::CloseBox:
        form.close();
        break;
    }
}

} // namespace

class TestOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readBeforeAnyShowing();
    void editValidation_data();
    void editValidation();
    void closing_data();
    void closing();
    void trackBarWritesItsEdit();
    void tabOrder_data();
    void tabOrder();
};

// The form is const and not shown here, so these values must already be in place after
// construction.
void TestOptions::readBeforeAnyShowing()
{
    const TForm3 form;
    QVERIFY(form.ChkBoxSpace->isChecked());
    QVERIFY(!form.ChkBoxDetailGraph->isChecked());
    QCOMPARE(form.TrackBarBegin->value(), 30);
    QCOMPARE(form.TrackBarEnd->value(), 30);
    QCOMPARE(form.EditBegin->text(), u"30"_s);
    QCOMPARE(form.EditEnd->text(), u"30"_s);
}

void TestOptions::editValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");

    QTest::newRow("60") << u"60"_s << 60 << u"60"_s;
    QTest::newRow("0") << u"0"_s << 0 << u"0"_s;
    // Refused text puts the pair back to 30. editValidation() sets the track bar to 12 beforehand,
    // so 30 shows a return to the committed value and not just an untouched bar.
    QTest::newRow("61") << u"61"_s << 30 << u"30"_s;
    QTest::newRow("-1") << u"-1"_s << 30 << u"30"_s;
    QTest::newRow("1000 is not clamped") << u"1000"_s << 30 << u"30"_s;
    QTest::newRow("empty") << QString() << 30 << u"30"_s;
    QTest::newRow("abc") << u"abc"_s << 30 << u"30"_s;
    // Accepted text is written back in its plain decimal form, so the leading zeros go.
    QTest::newRow("007") << u"007"_s << 7 << u"7"_s;
    // A dollar sign marks hexadecimal: 3 * 16 + 12 = 60, which is still within the range.
    QTest::newRow("$3C") << u"$3C"_s << 60 << u"60"_s;
    QTest::newRow("leading blank") << u" 45"_s << 45 << u"45"_s;
    // Blanks are treated differently by side: one in front is skipped, one behind makes the whole
    // text invalid.
    QTest::newRow("trailing blank") << u"45 "_s << 30 << u"30"_s;
}

// Leaving the edit moves the value to the track bar; the end pair behaves the same.
void TestOptions::editValidation()
{
    QFETCH(QString, typed);
    QFETCH(int, position);
    QFETCH(QString, shown);
    TForm3 form;
    showOptions(form);
    // The edits are on the second page, and a widget on a hidden page cannot take the keyboard
    // focus.
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    for (const auto &[edit, trackBar] :
         {std::pair{form.EditBegin, form.TrackBarBegin}, std::pair{form.EditEnd, form.TrackBarEnd}}) {
        trackBar->setValue(12);
        typeInto(edit, typed);
        // Tab takes the focus away, which is what triggers the check of the typed text; the next
        // line makes sure that it really left.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(trackBar->value(), position);
        QCOMPARE(edit->text(), shown);
    }
}

void TestOptions::closing_data()
{
    QTest::addColumn<Closing>("how");
    QTest::addColumn<bool>("commits");
    QTest::newRow("OK button") << Closing::OkButton << true;
    QTest::newRow("Enter in the edit") << Closing::Enter << true;
    QTest::newRow("Cancel button") << Closing::CancelButton << false;
    QTest::newRow("Esc") << Closing::Esc << false;
    QTest::newRow("close box") << Closing::CloseBox << false;
}

// Each way of closing leaves the controls at the committed values and the first page
// in front; only OK and Enter commit what was typed, even with the focus still in the edit.
void TestOptions::closing()
{
    QFETCH(Closing, how);
    QFETCH(bool, commits);
    TForm3 form;
    showOptions(form);
    // Every control is moved off its starting value, so a commit and a restore give different
    // results for each one checked below.
    form.ChkBoxSpace->setChecked(false);
    form.ChkBoxDetailGraph->setChecked(true);
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.TrackBarEnd->setValue(50);
    // This comes last so that the focus is still in EditBegin when the dialog closes. Its text has
    // not been through a focus change, so OK and Enter have to pick it up themselves.
    typeInto(form.EditBegin, u"45"_s);
    QCOMPARE(form.EditBegin->text(), u"45"_s);

    closeBy(form, how);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
    // The box starts checked and was cleared above, so a commit leaves it clear and a restore
    // checks it again. ChkBoxDetailGraph runs the other way round.
    QCOMPARE(form.ChkBoxSpace->isChecked(), !commits);
    QCOMPARE(form.ChkBoxDetailGraph->isChecked(), commits);
    QCOMPARE(form.TrackBarBegin->value(), commits ? 45 : 30);
    QCOMPARE(form.EditBegin->text(), commits ? u"45"_s : u"30"_s);
    QCOMPARE(form.TrackBarEnd->value(), commits ? 50 : 30);
    QCOMPARE(form.EditEnd->text(), commits ? u"50"_s : u"30"_s);

    // The next showing starts from what was committed, and Cancel goes back to it.
    showOptions(form);
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
    // 3 differs from both possible committed values, 45 and 30, so Cancel has something to undo in
    // either case.
    form.TrackBarBegin->setValue(3);
    closeBy(form, Closing::CancelButton);
    QCOMPARE(form.TrackBarBegin->value(), commits ? 45 : 30);
}

void TestOptions::trackBarWritesItsEdit()
{
    TForm3 form;
    showOptions(form);
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.TrackBarEnd->setFocus();
    // End jumps to the maximum, 60, and Left then goes back a single step to 59; the edit has to
    // follow each key without a focus change.
    QTest::keyClick(form.TrackBarEnd, Qt::Key_End);
    QCOMPARE(form.EditEnd->text(), u"60"_s);
    QTest::keyClick(form.TrackBarEnd, Qt::Key_Left);
    QCOMPARE(form.EditEnd->text(), u"59"_s);
}

void TestOptions::tabOrder_data()
{
    QTest::addColumn<bool>("skipPage");
    QTest::newRow("general page") << false;
    QTest::newRow("skip play page") << true;
}

// Every showing starts on Cancel, wherever the focus was when it last closed.
void TestOptions::tabOrder()
{
    QFETCH(bool, skipPage);
    TForm3 form;
    showOptions(form);
    // Leaves the focus somewhere other than Cancel, so that the second showing has to move it
    // back.
    form.EditEnd->setFocus();
    closeBy(form, Closing::CancelButton);
    showOptions(form);
    QCOMPARE(QApplication::focusWidget(), form.ButtonCancel);

    if (skipPage)
        form.PageControl1->setCurrentWidget(form.TabSheet2);
    const auto pageControls = skipPage
                                  ? QList<QWidget *>{form.EditBegin, form.TrackBarBegin, form.EditEnd, form.TrackBarEnd}
                                  : QList<QWidget *>{form.ChkBoxSpace, form.ChkBoxDetailGraph};
    // A tab widget hands its focus to a proxy, its tab bar, and focusWidget() reports the proxy,
    // so that is the widget to compare with.
    const QList<QWidget *> expected = QList<QWidget *>{form.PageControl1->focusProxy() ? form.PageControl1->focusProxy()
                                                                                       : form.PageControl1}
                                      + pageControls + QList<QWidget *>{form.ButtonOK, form.ButtonCancel};
    // The walk starts on Cancel and its last stop is Cancel again, so it proves a closed ring: on
    // the general page that is five Tabs, through the tab bar, two check boxes, OK and Cancel.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
