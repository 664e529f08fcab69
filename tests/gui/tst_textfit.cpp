// The longest figures the windows can show fit their columns, panels and labels at the
// windows' fixed widths, measured with the font each one really draws with.

#include "FakeAudioDevice.h"
#include "FakeServices.h"
#include "Forms.h"
#include "Global.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "WavFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Puts extreme figures into the real windows and compares the pixels a text needs with the pixels
// left for it. The data functions supply rows of texts, widths or window names. init() and
// cleanup() give every row its own set of forms, reached through the global Form pointers, so one
// row's songs never reach the next. List cells are measured through the view's delegate, labels
// through VisibleTextWidth and TextWidth, and dialog captions mostly through their size hints.
// Windows are shown before measuring, since visibility and layout count.
constexpr quint32 LargestSize = 0xFFFFFFFF; // the data size a header can claim
// 59,999 seconds, the last second before a thousandth minute would begin.
constexpr quint64 LongestSongSeconds = 999 * 60 + 59;
constexpr int LongestList = 999;

// With 996 one-second songs, three of these come to just under 9,999.99MB and far
// beyond the disc: the longest totals.
constexpr quint32 BigSongSeconds = 19482;

QString Describe(const QString &text, int needed, int available)
{
    return u"\"%1\" needs %2 px, has %3 px"_s.arg(text).arg(needed).arg(available);
}

// The width a label leaves its text: inside its frame and margins, and only as far as
// its parents show it and no sibling is laid over it.
int VisibleTextWidth(const QLabel *label, const QWidget *window)
{
    // Only the left and right margins are taken off, because only the width is compared.
    const QRect contents = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
    QRect visible(label->mapTo(window, contents.topLeft()), contents.size());
    // A parent narrower than its child clips it, so the visible part is the intersection with
    // every parent below the window. Mapping to window coordinates makes rectangles from different
    // levels comparable.
    for (const QWidget *parent = label->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        visible &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    for (const QSizeGrip *grip : window->findChildren<QSizeGrip *>()) {
        const QRect over(grip->mapTo(window, QPoint(0, 0)), grip->size());
        // The grip is taken to lie at the right end, so the text loses everything from the grip's
        // left edge on. QRect's right() is the last pixel inside, hence the minus one. A hidden
        // grip takes nothing.
        if (grip->isVisible() && over.intersects(visible))
            visible.setRight(over.left() - 1);
    }
    return visible.width();
}

int TextWidth(const QLabel *label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

// Builds an item by hand, with no WAV file behind it, so any figure can be shown without audio of
// that length.
SongItem ItemWithFigures(const QString &timeText, const QString &sizeText)
{
    SongItem item;
    item.caption = u"曲"_s;
    item.subItems[SongItem::TimeSubItem] = timeText;
    item.subItems[SongItem::PathSubItem] = u"/songs/曲.wav"_s;
    item.subItems[SongItem::SizeSubItem] = sizeText;
    return item;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listFigures_data();
    void listFigures();
    void statusPanels_data();
    void statusPanels();
    void playerSongNumber();
    void usageFigures();
    void dialogCaptions_data();
    void dialogCaptions();

private:
    void addSongs(SongList &list, int count, const WavSpec &spec);

    // Owns the forms' surroundings for one row: the temporary song folder and the fake services.
    // Rebuilt in init() and released in cleanup().
    std::unique_ptr<FormsFixture> m_forms;
};

void TestTextFit::init()
{
    m_forms = std::make_unique<FormsFixture>();
}

void TestTextFit::cleanup()
{
    m_forms.reset();
}

void TestTextFit::addSongs(SongList &list, int count, const WavSpec &spec)
{
    for (int i = 0; i < count; ++i) {
        // Numbering from the list's current count keeps file names distinct across calls: after
        // 996 songs the next call starts at song997.wav.
        const QString path = m_forms->folder.writeWav(u"song%1.wav"_s.arg(list.count() + 1), spec);
        QVERIFY(InsertSongItem(list, std::nullopt, path));
    }
}

void TestTextFit::listFigures_data()
{
    QTest::addColumn<bool>("pool");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    const QString longestTime = TimeText(LongestSongSeconds);
    const QString largestSize = SongSizeText(LargestSize);
    // The casts match the int declared by addColumn, as QTest checks the type of each value
    // streamed into a row.
    QTest::newRow("selection time") << false << int(SongList::TimeColumn) << longestTime;
    QTest::newRow("selection size") << false << int(SongList::SizeColumn) << largestSize;
    QTest::newRow("pool time") << true << int(SongList::TimeColumn) << longestTime;
    QTest::newRow("time header") << false << int(SongList::TimeColumn) << u"時間"_s;
    QTest::newRow("size header") << false << int(SongList::SizeColumn) << u"ｻｲｽﾞ"_s;
}

// The cell's own size hint is the text in the font the list draws it with, plus the
// style's margins on both sides: what must fit the column for nothing to be cut.
void TestTextFit::listFigures()
{
    QFETCH(bool, pool);
    QFETCH(int, column);
    QFETCH(QString, text);
    SongListWindow *window = pool ? static_cast<SongListWindow *>(Form2) : Form1;
    SongListView *view = window->ListView1;
    // The text goes into both time and size, so one item serves whichever column the row names.
    window->songs().append(ItemWithFigures(text, text));
    window->show();

    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom() does not fill in the option's font, so without this line the hint would be
    // measured in another font than the view's.
    option.font = view->font();
    // Row 0 is the item just appended, which relies on the list starting empty.
    const QModelIndex index = view->model()->index(0, column);
    const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
    const int available = view->columnWidth(column);
    QVERIFY2(needed <= available, qPrintable(Describe(text, needed, available)));
}

void TestTextFit::statusPanels_data()
{
    QTest::addColumn<int>("clientWidth");
    // The window's outer width with no frame (a bare X server) and with the four-pixel
    // borders of a window manager.
    for (const int width : {401, 393}) {
        QTest::addRow("client %d", width) << width;
    }
}

void TestTextFit::statusPanels()
{
    QFETCH(int, clientWidth);
    Form1->show();
    Form1->resize(clientWidth, Form1->height());
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Lets the layout caused by the resize settle before any panel is measured.
    QCoreApplication::processEvents();

    QStringList seen;
    const auto check = [&](int panel) {
        const QLabel *label = Form1->statusPanel(panel);
        // Recorded before the width check, so the positions in seen hold even when a text is too
        // wide.
        seen << label->text();
        const int available = VisibleTextWidth(label, Form1);
        QVERIFY2(TextWidth(label) <= available, qPrintable(Describe(label->text(), TextWidth(label), available)));
    };
    for (int panel = 0; panel < 4; ++panel)
        check(panel); // the texts before the first refresh
    // Panel 0 is measured a second time, with the text it has once this mode is chosen.
    Form1->PlayMenuShortSkipMode->trigger();
    check(0);

    addSongs(Form1->songs(), LongestList - 3, CdSpec(1));
    addSongs(Form1->songs(), 3, CdSpec(BigSongSeconds));
    // The songs went straight into the list, so the panels are refreshed by hand.
    Form1->UpdateStatusBar();
    for (int panel = 1; panel < 4; ++panel)
        check(panel);
    // Four first texts and the mode text come before these three, hence mid(5). The time is 996 +
    // 3 × 19,482 = 59,442 seconds, or 990:42. At 176,400 bytes a second that is 10,485,568,800
    // bytes, or 9,999.82MB of 1,048,576 bytes; one second more per big song would pass 10,000MB.
    // The remainder is 74:00 less 990:42.
    QCOMPARE(seen.mid(5), QStringList({u"999 Songs"_s, u"990:42 (Remains -916:42)"_s, u"9,999.82MB"_s}));
}

void TestTextFit::playerSongNumber()
{
    FakeAudioDevice audio;
    Services services = m_forms->fakes.services();
    services.audio = &audio;
    DestroyForms(); // again over a device without sound
    CreateForms(services);
    // Declared after audio, so it runs first, also when a check returns early: the forms are gone
    // before the device they point to.
    const auto forgetPlayer = qScopeGuard([] { DestroyForms(); });
    for (int i = 1; i <= LongestList; ++i) {
        SongItem song = ItemWithFigures(u"0:01"_s, u"176,400"_s);
        // Distinct paths let the fake device know each song by its own entry.
        song.subItems[SongItem::PathSubItem] = u"/songs/%1.wav"_s.arg(i);
        Form1->songs().append(song);
        audio.addSong(song.path(), 1000);
    }
    // Replaces the wait between songs with one that returns at once.
    Form5->setGapWait([](int) {});
    Form5->show();
    // Polls while events run, because the label need not be set as soon as show() returns.
    QTRY_COMPARE(Form5->Label1->text(), u"1/999"_s);
    Form5->ComboBoxWavName->setCurrentIndex(LongestList - 1);
    // The handler is called directly with the index just set: 998, counted from zero, is song 999.
    Form5->ComboBoxWavNameOnChange(LongestList - 1);
    QCOMPARE(Form5->Label1->text(), u"999/999"_s);
    const int available = VisibleTextWidth(Form5->Label1, Form5);
    QVERIFY2(TextWidth(Form5->Label1) <= available,
             qPrintable(Describe(Form5->Label1->text(), TextWidth(Form5->Label1), available)));
    Form5->Button1Click();
}

void TestTextFit::usageFigures()
{
    SongList &list = Form2->songs();
    addSongs(list, LongestList - 3, CdSpec(1));
    addSongs(list, 3, CdSpec(BigSongSeconds));
    list.selectAll();
    // The totals are taken from the selection, so all songs are selected before the dialog is
    // filled.
    FillUsageInfo(Form7, list);
    Form7->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form7));

    for (const QLabel *label :
         {Form7->LabelCount, Form7->LabelTime, Form7->LabelSize, Form7->Label1, Form7->Label2, Form7->Label3}) {
        const int available = VisibleTextWidth(label, Form7);
        QVERIFY2(TextWidth(label) <= available, qPrintable(Describe(label->text(), TextWidth(label), available)));
    }
    QCOMPARE(Form7->LabelCount->text(), u"999"_s);
    QCOMPARE(Form7->LabelTime->text(), u"990:42"_s);
    QCOMPARE(Form7->LabelSize->text(), u"9,999.82MB"_s);
    Form7->ButtonOKClick();
}

void TestTextFit::dialogCaptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("options") << u"options"_s;
    QTest::newRow("usage") << u"usage"_s;
    QTest::newRow("about") << u"about"_s;
}

// Captions are sized to their text; each must also lie wholly inside its parent.
void TestTextFit::dialogCaptions()
{
    QFETCH(QString, window);
    QDialog *dialog = window == u"options"_s ? static_cast<QDialog *>(Form3)
                      : window == u"usage"_s ? static_cast<QDialog *>(Form7)
                                             : static_cast<QDialog *>(AboutDlg);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Widgets on a tab page that is not current are not visible and would be skipped below, so the
    // options dialog is walked page by page, each brought to the front first.
    const auto pages = window == u"options"_s ? QList<QWidget *>{Form3->TabSheet1, Form3->TabSheet2}
                                              : QList<QWidget *>{dialog};
    for (QWidget *page : pages) {
        if (window == u"options"_s)
            Form3->PageControl1->setCurrentWidget(page);
        QCoreApplication::processEvents();
        QList<QWidget *> captions;
        for (QLabel *label : page->findChildren<QLabel *>())
            captions << label;
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            captions << button;
        for (QWidget *caption : captions) {
            if (!caption->isVisible())
                continue;
            const auto *button = qobject_cast<QPushButton *>(caption);
            const auto *label = qobject_cast<QLabel *>(caption);
            // The list holds only labels and buttons, so whatever is not a label can be cast to a
            // button.
            const QString text = label ? label->text() : qobject_cast<QAbstractButton *>(caption)->text();
            // A push button is wider than its text by the style's least width; its text
            // only needs the button's margins.
            const int needed = button ? QFontMetrics(button->font()).horizontalAdvance(QString(text).remove(u'&'))
                                            + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                                      : caption->sizeHint().width();
            QVERIFY2(needed <= caption->width(), qPrintable(Describe(text, needed, caption->width())));
            // geometry() is in the parent's coordinates, as is the parent's rect(), so the two
            // compare directly. This catches a caption wide enough for its text but placed partly
            // over the parent's edge.
            QVERIFY2(caption->parentWidget()->rect().contains(caption->geometry()), qPrintable(text));
        }
    }
    dialog->hide();
}

QTEST_MAIN(TestTextFit)

#include "tst_textfit.moc"
