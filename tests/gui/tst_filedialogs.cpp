// The add dialog takes what the user typed in its name field: a pattern filters the
// list, several names are each opened, whatever the filter and whatever quotes they hold.
#include "FileDialogs.h"
#include "WavFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const OpenFilesRequest AddRequest{u"wavﾌｧｲﾙを追加"_s, u"*.wav"_s, u"WAVE ｻｳﾝﾄﾞ(*.wav) (*.WAV *.wav)"_s};

QLineEdit *nameField(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
}

// Puts `text` in the name field and presses Enter there. Set whole rather than typed key
// by key: the field's completer pops up over it on some platforms and takes keys.
void typeAndEnter(QFileDialog *dialog, const QString &text)
{
    QLineEdit *field = nameField(dialog);
    field->setFocus();
    if (!text.isEmpty())
        field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The dialog as a user meets it: its window active, so the name field really has the
// focus it is given, and the folder listed in full and sorted.
void settle(QFileDialog *dialog)
{
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    QTRY_COMPARE(model->rowCount(folder), 6);
    QTest::qWait(50); // the model sorts on a timer of its own once loaded
}

// Shows the add dialog, lets `act` work it once it is up, and notes (and closes) every
// message box it raises.
struct DialogRun
{
    QStringList files;
    QStringList warnings;
    bool stillOpenAfterAct = false;

    explicit DialogRun(const std::function<void(QFileDialog *)> &act)
    {
        // Two timers: a timer does not fire again while its own handler runs, and a box
        // comes up inside the handler that acts.
        QTimer actor;
        QTimer boxes;
        bool acted = false;
        QObject::connect(&actor, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || acted)
                return;
            acted = true;
            settle(dialog);
            act(dialog);
            stillOpenAfterAct = dialog->isVisible();
            if (stillOpenAfterAct)
                dialog->reject();
        });
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                warnings << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        actor.start(20);
        boxes.start(20);
        QtFileDialogs dialogs;
        files = dialogs.openFiles(nullptr, AddRequest);
    }
};

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void patternBecomesTheFilter_data();
    void patternBecomesTheFilter();
    void typedNames_data();
    void typedNames();
    void severalChosenWithTheMouse();
    void missingNameAmongSeveral();

private:
    QString path(const QString &name) const { return m_folder.path() + u'/' + name; }

    WavFolder m_folder;
};

void TestFileDialogs::initTestCase()
{
    for (const QString &name : {u"a.wav"_s, u"b.wav"_s, u"x\"y.wav"_s, u"c.dat"_s, u"d.dat"_s})
        m_folder.writeWav(name, CdSpec(1));
    QDir(m_folder.path()).mkdir(u"sub"_s);
    QVERIFY(QDir::setCurrent(m_folder.path())); // where the dialog opens
}

void TestFileDialogs::patternBecomesTheFilter_data()
{
    QTest::addColumn<QString>("typed"); // empty: Enter on the preset "*.wav"
    QTest::addColumn<bool>("wavListed");
    QTest::addColumn<bool>("datListed");
    QTest::newRow("the preset") << QString() << true << false;
    QTest::newRow("*.dat") << u"*.dat"_s << false << true;
    QTest::newRow("?.da?") << u"?.da?"_s << false << true;
    QTest::newRow("two patterns") << u"*.wav;*.dat"_s << true << true;
}

void TestFileDialogs::patternBecomesTheFilter()
{
    QFETCH(QString, typed);
    bool wavListed = false;
    bool datListed = false;
    const DialogRun run([&](QFileDialog *dialog) {
        typeAndEnter(dialog, typed);
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        const auto listed = [model](const QString &file) {
            return model->index(file).flags().testFlag(Qt::ItemIsEnabled);
        };
        wavListed = listed(path(u"a.wav"_s));
        datListed = listed(path(u"c.dat"_s));
    });
    QCOMPARE(run.warnings, QStringList());
    QVERIFY(run.stillOpenAfterAct);
    QVERIFY(run.files.isEmpty());
    QTEST(wavListed, "wavListed");
    QTEST(datListed, "datListed");
}

void TestFileDialogs::typedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one name") << u"a.wav"_s << QStringList{u"a.wav"_s};
    QTest::newRow("one outside the filter") << u"c.dat"_s << QStringList{u"c.dat"_s};
    QTest::newRow("one holding a quote") << u"x\"y.wav"_s << QStringList{u"x\"y.wav"_s};
    QTest::newRow("several, one holding a quote")
        << u"\"a.wav\" \"x\"y.wav\" \"b.wav\""_s << QStringList{u"a.wav"_s, u"x\"y.wav"_s, u"b.wav"_s};
    QTest::newRow("several outside the filter") << u"\"c.dat\" \"d.dat\""_s << QStringList{u"c.dat"_s, u"d.dat"_s};
    QTest::newRow("inside and outside the filter") << u"\"d.dat\" \"a.wav\""_s << QStringList{u"d.dat"_s, u"a.wav"_s};
}

void TestFileDialogs::typedNames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    const DialogRun run([&typed](QFileDialog *dialog) { typeAndEnter(dialog, typed); });
    QVERIFY2(run.warnings.isEmpty(), qPrintable(run.warnings.join(u'|')));
    QStringList expected;
    for (const QString &name : names)
        expected << path(name);
    QCOMPARE(run.files, expected);
}

void TestFileDialogs::severalChosenWithTheMouse()
{
    const DialogRun run([this](QFileDialog *dialog) {
        auto *view = dialog->findChild<QListView *>(u"listView"_s);
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(view && model);
        const QModelIndex a = model->index(path(u"a.wav"_s));
        const QModelIndex quoted = model->index(path(u"x\"y.wav"_s));
        QTRY_VERIFY(!view->visualRect(a).isEmpty() && !view->visualRect(quoted).isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(a).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->visualRect(quoted).center());
        QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QAbstractButton *open = buttons->button(QDialogButtonBox::Open);
        QVERIFY(open && open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
    });
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.files, (QStringList{path(u"a.wav"_s), path(u"x\"y.wav"_s)}));
}

// One name that is not there: the user is told, and the dialog stays for a correction.
void TestFileDialogs::missingNameAmongSeveral()
{
    const DialogRun run([](QFileDialog *dialog) { typeAndEnter(dialog, u"\"a.wav\" \"none.wav\""_s); });
    QCOMPARE(run.warnings.size(), 1);
    QVERIFY2(run.warnings.first().contains(u"none.wav"_s), qPrintable(run.warnings.first()));
    QVERIFY(run.stillOpenAfterAct);
    QVERIFY(run.files.isEmpty());
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
