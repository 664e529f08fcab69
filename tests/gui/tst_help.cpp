// Help: the file beside the program, its topics and finder, and F1 in every window.

#include "FakeServices.h"
#include "Forms.h"
#include "HelpContext.h"
#include "HelpFile.h"
#include "HelpViewer.h"
#include "HelpWindow.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit7.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The path of the help file itself, set by the build, so these tests check the real topics and not
// a copy.
const QString shippedHelp = QString::fromUtf8(SONGLOFT_HELP_SOURCE);

// Each topic holds words that the finder tests rely on: half-width ﾌﾟｰﾙ and a capitalised "Sort"
// in the pool topic, 曲間 and 演奏 only in the options topic. The contents topic has a link with the
// word "Pool" but no "Wav". The contents section has no context number, the others have 120 and
// 190.
const QString smallBook = uR"(<html><body>
<section id="contents" title="目次"><h1>目次</h1><a href="#pool">Pool</a></section>
<section id="pool" data-context="120" title="Wav Pool"><p>ﾌﾟｰﾙ の曲を Sort します。</p></section>
<section id="options" data-context="190" title="環境"><p>曲間をあけて演奏する</p></section>
</body></html>)"_s;

// Returns the full path, or an empty string if the file could not be opened or written. The file
// is closed when the function returns, so the caller can read it straight away.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Handed to a viewer that is expected to have nothing to report; any report fails the test. QFAIL
// leaves only this function, so the viewer carries on after it.
void failOnReport(const QString &message)
{
    QFAIL(qPrintable(message));
}

// A viewer over the small book, written to a file of its own.
struct SmallBookViewer
{
    // Both members are ready before this body runs. The folder is declared first, so it outlives
    // the viewer that reads from it.
    SmallBookViewer() { viewer.setHelpFile(writeFile(dir, u"x.HLP"_s, smallBook.toUtf8())); }

    QTemporaryDir dir;
    HelpViewer viewer{failOnReport};
};

// Keeps just the context numbers, in the order they were asked for. Requests for the contents or
// the finder leave no trace.
class RecordingHelp final : public HelpEngine
{
public:
    void setHelpFile(const QString &) override { }
    void showContents() override { }
    void showFinder() override { }
    void showContext(int context) override { contexts.append(context); }

    QList<int> contexts;
};

// A widget inside the window, so F1 has to find the window's context from a control.
QWidget *someControl(QWidget *window)
{
    // The search covers all levels of children and skips those that are windows themselves, such
    // as menus. A window without any controls is returned itself.
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (!child->isWindow())
            return child;
    return window;
}

using WindowOf = std::function<QWidget *()>;

} // namespace

// Lets a test table hold a function and QFETCH read it back. It has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(WindowOf)

class TestHelp final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever follows the last dot of the file name is replaced, and a name without a dot gets
    // the extension added. So prog.v2.bin becomes prog.v2.HLP, while the dot in the folder a.b is
    // left alone.
    void helpFileSitsBesideTheProgram_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("help");
        QTest::newRow("no extension") << u"/opt/songloft/songloft"_s << u"/opt/songloft/songloft.HLP"_s;
        QTest::newRow("extension replaced") << u"/opt/x/prog.exe"_s << u"/opt/x/prog.HLP"_s;
        QTest::newRow("only the last extension") << u"/opt/x/prog.v2.bin"_s << u"/opt/x/prog.v2.HLP"_s;
        QTest::newRow("dot in a folder") << u"/opt/a.b/songloft"_s << u"/opt/a.b/songloft.HLP"_s;
        QTest::newRow("relative") << u"build/songloft"_s << u"build/songloft.HLP"_s;
    }

    void helpFileSitsBesideTheProgram()
    {
        QFETCH(QString, executable);
        QFETCH(QString, help);
        QCOMPARE(HelpFilePath(executable), help);
    }

    void shippedFileHasEveryTopicAndNoBrokenLink()
    {
        const auto book = HelpBook::load(shippedHelp);
        QVERIFY(book);
        // The order of topics matters: the contents have to come first in the file.
        QCOMPARE(book->topics().constFirst().id, u"contents"_s);
        // Among these, 40 is what the main window asks for and 190 the options window, as
        // f1PrefersTheControlsOwnContext() shows. A number without a topic would send F1 to the
        // contents.
        for (const int context : {40, 120, 190, 180, 170})
            QVERIFY2(book->byContext(context), qPrintable(QString::number(context)));
        // Matches only links within the book and captures the id after the "#", so href="#pool"
        // yields "pool". Links to other places are not checked.
        static const QRegularExpression link(u"href=\"#([^\"]*)\""_s);
        for (const HelpTopic &topic : book->topics()) {
            QVERIFY(!topic.title.isEmpty());
            // A failure names the topic holding the link and the id that it could not reach.
            for (const auto &match : link.globalMatch(topic.html))
                QVERIFY2(book->byId(match.captured(1)), qPrintable(topic.id + u" → "_s + match.captured(1)));
        }
    }

    // The keys the list windows have beyond their menus are each in the topic on moving songs.
    void everyWindowKeyIsDocumented()
    {
        const auto book = HelpBook::load(shippedHelp);
        QVERIFY(book);
        const HelpTopic *lists = book->byId(u"lists"_s);
        QVERIFY(lists);
        FormsFixture forms;
        QStringList keys;
        // Only actions added to the window itself are listed here; commands that are merely in its
        // menus are not.
        for (const QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)}) {
            for (const QAction *key : window->actions())
                keys << key->shortcut().toString(QKeySequence::PortableText);
        }
        // Without this check a window that lost its keys would pass, because the loop below would
        // have less to look for or nothing at all.
        for (const QString &key : {u"Alt+Up"_s, u"Alt+Down"_s, u"Alt+Left"_s, u"Alt+Right"_s, u"F6"_s})
            QVERIFY2(keys.contains(key), qPrintable(key));
        // Works from the keys the windows really have, so a newly added key fails here until the
        // topic mentions it.
        for (const QString &key : keys)
            QVERIFY2(lists->html.contains(key), qPrintable(key));
    }

    // The topic on burning names the save dialog's type as the dialog shows it, the commands
    // that burn the file, and the limits that refuse one.
    void tocTopicTellsHowToBurn()
    {
        const auto book = HelpBook::load(shippedHelp);
        QVERIFY(book);
        const HelpTopic *toc = book->byId(u"toc"_s);
        QVERIFY(toc);
        FormsFixture forms;
        // No file is chosen. The save command is run only to record the list of types it offers.
        forms.fakes.dialogs.saveAnswers.push_back({});
        Form1->FileMenuSaveAsClick();
        const QString type = forms.fakes.dialogs.saveRequests.constFirst().filters.value(TForm1::TocSaveType);
        // Cuts off the pattern in brackets, so "Name (*.ext)" becomes "Name". Searching from the
        // end keeps any brackets that belong to the name.
        const QString shown = type.left(type.lastIndexOf(u" ("_s)); // as the dialog lists it
        // Every text contains the empty string, so an empty type name would make the check below
        // meaningless.
        QVERIFY(!shown.isEmpty());
        for (const QString &text : {shown, u"cdrdao simulate --device"_s, u"cdrdao write --device"_s, u"99 曲"_s,
                                    u"4 秒未満"_s, u"曲間をあけて演奏する(S)"_s, u"ISO-8859-1"_s,
                                    // without a drive, or without the rights to it
                                    u"cdrdao scanbus"_s, u"cdrom"_s, u"Cannot open toc file"_s, u"74 分を超える"_s})
            QVERIFY2(toc->html.contains(text), qPrintable(text));
        // The commands name the file where it was saved, not by a bare name.
        QVERIFY(!toc->html.contains(u"/dev/sr0 Songloft.toc"_s));

        const HelpTopic *cue = book->byId(u"cue"_s);
        QVERIFY(cue);
        // Both types come from the one recorded request, so the command need not run a second
        // time.
        const QString cueType = forms.fakes.dialogs.saveRequests.constFirst().filters.value(TForm1::CueSaveType);
        const QString cueShown = cueType.left(cueType.lastIndexOf(u" ("_s));
        QVERIFY(!cueShown.isEmpty());
        for (const QString &text : {cueShown, u"K3b"_s, u"Brasero"_s, u"cd \""_s, u"cdrdao write --device"_s,
                                    u"ｷｬﾝｾﾙ"_s, u"曲間をあけて演奏する(S)"_s})
            QVERIFY2(cue->html.contains(text), qPrintable(text));

        // The gap option's own topic says what it does to the disc.
        const HelpTopic *options = book->byId(u"options"_s);
        QVERIFY(options);
        for (const QString &text : {u"2 秒の無音"_s, u"TOC ファイル"_s, u"CD イメージ"_s})
            QVERIFY2(options->html.contains(text), qPrintable(text));
    }

    void finderFindsTopicsByWords_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a word") << u"曲間"_s << QStringList{u"options"_s};
        // The search word is full-width and the topic has the half-width form, so both have to be
        // brought to one form before they are compared.
        QTest::newRow("full-width finds half-width") << u"プール"_s << QStringList{u"pool"_s};
        QTest::newRow("case does not count") << u"sort"_s << QStringList{u"pool"_s};
        // The ideographic space separates words as a blank does. プール is only in the pool topic and
        // 演奏 only in the options topic, so no topic has both.
        QTest::newRow("every word must be there") << u"プール\u3000演奏"_s << QStringList{};
        // The contents topic also has "Pool" in its link but lacks "wav", so it must not be found.
        QTest::newRow("words of the title") << u"wav pool"_s << QStringList{u"pool"_s};
        // Blanks alone count as no words, and the topics then come in the order of the file.
        QTest::newRow("nothing typed lists all") << u"  "_s << QStringList{u"contents"_s, u"pool"_s, u"options"_s};
        QTest::newRow("no match") << u"CD-R"_s << QStringList{};
    }

    void finderFindsTopicsByWords()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, found);
        const HelpBook book = HelpBook::parse(smallBook);
        QStringList ids;
        // The finder returns positions in the topic list, which are turned into ids so that a
        // failure is readable.
        for (const qsizetype index : book.find(words))
            ids.append(book.topics()[index].id);
        QCOMPARE(ids, found);
    }

    void finderShowsTheTopicTheUserPicks()
    {
        SmallBookViewer help;
        HelpViewer &viewer = help.viewer;
        viewer.showFinder();
        HelpWindow *window = viewer.window();
        QVERIFY(window && window->isVisible() && window->finderShown());

        QInputMethodEvent typed; // Japanese arrives through the input method
        typed.setCommitString(u"曲間"_s);
        QCoreApplication::sendEvent(window->searchBox(), &typed);
        // The list has narrowed as soon as the text arrived, with no button pressed.
        QCOMPARE(window->topicList()->count(), 1);
        QCOMPARE(window->topicList()->item(0)->text(), u"環境"_s);
        // Return in the search box opens the topic found, so the user never has to leave the
        // keyboard. It also puts the finder away.
        QTest::keyClick(window->searchBox(), Qt::Key_Return);

        QVERIFY(!window->finderShown());
        QCOMPARE(window->currentTopic(), u"options"_s);
        QVERIFY(window->browser()->toPlainText().contains(u"曲間をあけて演奏する"_s));
    }

    void linksAndBackMoveBetweenTopics()
    {
        SmallBookViewer help;
        HelpViewer &viewer = help.viewer;
        viewer.showContents();
        HelpWindow *window = viewer.window();
        QCOMPARE(window->currentTopic(), u"contents"_s);

        // Emitting the signal stands for a click on the link and avoids having to find its place
        // in the text.
        Q_EMIT window->browser()->anchorClicked(QUrl(u"#pool"_s));
        QCOMPARE(window->currentTopic(), u"pool"_s);
        // A link to an unknown id must leave the current topic showing.
        Q_EMIT window->browser()->anchorClicked(QUrl(u"#nowhere"_s));
        QCOMPARE(window->currentTopic(), u"pool"_s);

        QPushButton *back = nullptr;
        const auto buttons = window->findChildren<QPushButton *>();
        // The button is found by its caption, including the "&B" of its access key, so a changed
        // caption has to be changed here too.
        for (QPushButton *button : buttons)
            if (button->text() == u"戻る(&B)"_s)
                back = button;
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        // One step back leads to the contents. Had the dead link been remembered as a visit, this
        // step would have ended on the pool topic again.
        QCOMPARE(window->currentTopic(), u"contents"_s);
    }

    void oneWindowServesEveryRequest()
    {
        SmallBookViewer help;
        HelpViewer &viewer = help.viewer;
        viewer.showContents();
        HelpWindow *first = viewer.window();
        viewer.showFinder();
        viewer.showContext(190);
        // The window made for the first request is used again for the finder and for a topic.
        QCOMPARE(viewer.window(), first);
        // Asking for a topic while the finder is open has to bring up that topic.
        QCOMPARE(first->currentTopic(), u"options"_s);
        viewer.showContext(9999); // a number without a topic falls back to the contents
        QCOMPARE(first->currentTopic(), u"contents"_s);
    }

    void unreadableFileIsReportedByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << u"gone.HLP"_s << QByteArray();
        // The length is given because the data starts with a zero byte: 2 control bytes and 10
        // characters make 12. Without it the array would be empty, and an empty array means a
        // missing file in this test.
        QTest::newRow("not a help file") << u"noise.HLP"_s << QByteArray("\x00\x01just bytes", 12);
    }

    void unreadableFileIsReportedByName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QTemporaryDir dir;
        // Empty bytes mean that the file is not written at all, only its path is made up.
        const QString path = bytes.isEmpty() ? dir.filePath(name) : writeFile(dir, name, bytes);
        QStringList reports;
        HelpViewer viewer([&](const QString &message) { reports.append(message); });
        viewer.setHelpFile(path);

        viewer.showContents();
        viewer.showFinder();
        viewer.showContext(40);

        // Each of the three requests has to report the failure again, not only the first one.
        QCOMPARE(reports.size(), 3);
        for (const QString &report : std::as_const(reports))
            QVERIFY2(report.contains(path), qPrintable(report));
        // A file that cannot be read must not leave an empty help window behind.
        QVERIFY(!viewer.window());
    }

    // The rows hold functions and not pointers because the table is filled before the test creates
    // the forms; each function reads its form only when called.
    void f1ShowsTheTopicOfEachWindow_data()
    {
        QTest::addColumn<WindowOf>("window");
        QTest::addColumn<QString>("topic");
        QTest::newRow("selection") << WindowOf([] { return (QWidget *)Form1; }) << u"selection"_s;
        QTest::newRow("pool") << WindowOf([] { return (QWidget *)Form2; }) << u"pool"_s;
        QTest::newRow("options") << WindowOf([] { return (QWidget *)Form3; }) << u"options"_s;
        QTest::newRow("player") << WindowOf([] { return (QWidget *)Form5; }) << u"player"_s;
        QTest::newRow("usage") << WindowOf([] { return (QWidget *)Form7; }) << u"usage"_s;
    }

    void f1ShowsTheTopicOfEachWindow()
    {
        QFETCH(WindowOf, window);
        QFETCH(QString, topic);
        FakeServices fakes;
        HelpViewer viewer(failOnReport);
        Services services = fakes.services();
        services.help = &viewer;
        CreateForms(services);
        viewer.setHelpFile(shippedHelp); // after the main window has set the program's own

        // The key goes to a control inside the window and not to the window, so the topic has to
        // be found by going up from the control.
        QTest::keyClick(someControl(window()), Qt::Key_F1);

        QVERIFY(viewer.window());
        QCOMPARE(viewer.window()->currentTopic(), topic);
        // The forms were given a pointer to the local viewer, so they go first.
        DestroyForms();
    }

    void f1PrefersTheControlsOwnContext()
    {
        FakeServices fakes;
        RecordingHelp help;
        Services services = fakes.services();
        services.help = &help;
        CreateForms(services);
        QWidget *control = someControl(Form3);
        // The options window itself has 190, so 777 can only come from the control.
        SetHelpContext(control, 777);

        QTest::keyClick(control, Qt::Key_F1);
        QTest::keyClick(Form3, Qt::Key_F1);
        QTest::keyClick(someControl(AboutDlg), Qt::Key_F1); // the about box has no topic
        // F1 together with Shift is a different key and must not ask for help.
        QTest::keyClick(control, Qt::Key_F1, Qt::ShiftModifier);
        auto *menu = new QMenu(Form1);
        QTest::keyClick(menu, Qt::Key_F1); // an open menu gives its window's topic

        // Five key presses give three requests: 777 from the control, 190 from its window and 40
        // from the menu's owner, Form1. The about box and Shift+F1 add nothing.
        QCOMPARE(help.contexts, (QList<int>{777, 190, 40}));
        DestroyForms();
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
