// Every text the windows colour themselves, measured where it is drawn: today's colours
// on the default light palette, and readable (WCAG's 4.5:1) on a dark desktop theme; and
// the lightening that makes a colour read.
#include "ColorContrast.h"
#include "FakeServices.h"
#include "Forms.h"
#include "LinkLabel.h"
#include "ReadableColor.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit6.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHash>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What Adwaita-dark gives Qt through the GTK platform theme, near enough.
QPalette darkPalette()
{
    QPalette dark;
    // Without a colour group, setColor() sets the role for the active, inactive and disabled
    // groups alike, so a window that is not active is drawn in the same colours.
    const auto set = [&dark](QPalette::ColorRole role, QRgb rgb) { dark.setColor(role, QColor::fromRgb(rgb)); };
    set(QPalette::Window, 0x323232);
    set(QPalette::WindowText, 0xeeeeec);
    set(QPalette::Base, 0x2d2d2d);
    set(QPalette::AlternateBase, 0x353535);
    set(QPalette::Text, 0xeeeeec);
    set(QPalette::Button, 0x3a3a3a);
    set(QPalette::ButtonText, 0xeeeeec);
    set(QPalette::Light, 0x4a4a4a);
    set(QPalette::Midlight, 0x404040);
    set(QPalette::Mid, 0x262626);
    set(QPalette::Dark, 0x1e1e1e);
    set(QPalette::Shadow, 0x000000);
    set(QPalette::Highlight, 0x15539e);
    set(QPalette::HighlightedText, 0xffffff);
    set(QPalette::Link, 0x8ab4f8);
    set(QPalette::LinkVisited, 0xc58af9);
    return dark;
}

// Fewer pixels than this of one colour are edges blended into the background.
constexpr int TextPixels = 3;

// Both colours stay invalid until drawnColors() finds them. If nothing but the background covers
// enough pixels, `text` remains invalid, which colouredTextReads() treats as a failure.
struct Drawn
{
    QColor background; // the commonest colour
    QColor text;       // the colour, over a few pixels at least, that stands out most from it
    QHash<QRgb, int> counts;

    // rgb() gives a fully opaque value, which matches the keys because drawnColors() forces their
    // alpha to 0xff before counting.
    int pixelsOf(const QColor &color) const { return counts.value(color.rgb()); }
};

// The colours inside `widget`'s contents as drawn over the background it inherits.
Drawn drawnColors(QWidget *widget)
{
    const QImage shot = widget->grab().toImage();
    const QRect area = widget->contentsRect();
    Drawn drawn;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++drawn.counts[shot.pixel(x, y) | 0xff000000];
    }
    // The background has to be settled in a pass of its own, since the contrast of every other
    // colour is measured against it.
    int most = 0;
    for (auto it = drawn.counts.cbegin(); it != drawn.counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            drawn.background = QColor::fromRgb(it.key());
        }
    }
    // A colour against itself has a ratio of 1, so starting there with a strict comparison keeps
    // the background from being taken for the text.
    double best = 1;
    for (auto it = drawn.counts.cbegin(); it != drawn.counts.cend(); ++it) {
        const double ratio = ContrastRatio(QColor::fromRgb(it.key()), drawn.background);
        if (it.value() >= TextPixels && ratio > best) {
            best = ratio;
            drawn.text = QColor::fromRgb(it.key());
        }
    }
    return drawn;
}

// Still plainly red: a red hue, well ahead of green and blue.
bool isClearlyRed(const QColor &color)
{
    // Hue is a circle of 360 degrees with red at 0, so red lies at both ends of the range. Greys
    // report a hue of -1 and pass the first test, but their channels are equal, so the required
    // lead of 100 rules them out.
    const int hue = color.hsvHue();
    return (hue <= 8 || hue >= 352) && color.red() - std::max(color.green(), color.blue()) >= 100;
}

} // namespace

class TestPalettes : public QObject
{
    Q_OBJECT

public:
    // Each value names a piece of text together with the state it is in; draw() brings that state
    // about before measuring.
    enum Text { StatusNormal, StatusWarning, AboutLabel, Link, LinkHovered, LinkOpening };
    Q_ENUM(Text)

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void colouredTextReads_data();
    void colouredTextReads();
    void followsAChangeOfPalette();
    void lightenedJustEnough_data();
    void lightenedJustEnough();

private:
    Drawn draw(Text text);
    void overfill();

    QPalette m_default;
    // Built inside the tests that need windows, after they have chosen the palette, and dropped in
    // cleanup(). It stays null for the tests of the lightening, which need no windows.
    std::unique_ptr<FormsFixture> m_forms;
};

void TestPalettes::initTestCase()
{
    // Taken before any test installs the dark palette, since cleanup() and
    // followsAChangeOfPalette() go back to it.
    m_default = QApplication::palette();
}

void TestPalettes::cleanup()
{
    // The windows go before the palette is put back, so they do not have to follow that change.
    m_forms.reset();
    QApplication::setPalette(m_default);
}

// Adds a song one second longer than the disc holds, which is enough by itself to turn the status
// bar's warning on. It needs m_forms to exist.
void TestPalettes::overfill()
{
    const QString path = m_forms->folder.writeWav(u"long.wav"_s, CdSpec(DiscSeconds + 1));
    QVERIFY(InsertSongItem(Form1->songs(), std::nullopt, path));
    Form1->UpdateStatusBar();
    QVERIFY(Form1->statusWarning());
}

Drawn TestPalettes::draw(Text text)
{
    switch (text) {
    case StatusNormal:
    case StatusWarning:
        Form1->show();
        if (text == StatusWarning)
            overfill();
        else
            Form1->UpdateStatusBar();
        return drawnColors(Form1->statusPanel(TForm1::TotalTimePanel));
    case AboutLabel:
        AboutDlg->show();
        return drawnColors(AboutDlg->Label2);
    case Link:
        AboutDlg->show();
        return drawnColors(AboutDlg->LinkLabel2);
    case LinkHovered: {
        AboutDlg->show();
        // The event is sent straight to the label, so the result does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(AboutDlg->LinkLabel2, &enter);
        return drawnColors(AboutDlg->LinkLabel2);
    }
    case LinkOpening: {
        AboutDlg->show();
        Drawn drawn;
        // The colour of a link being opened lasts only while the shell is at work, so the
        // measuring is done from inside the fake shell's callback. If Execute() did not reach the
        // shell, `drawn` would stay empty and the validity check in colouredTextReads() would
        // fail.
        m_forms->fakes.shell.whileOpening = [&drawn] { drawn = drawnColors(AboutDlg->LinkLabel2); };
        AboutDlg->LinkLabel2->Execute();
        return drawn;
    }
    }
    return {};
}

void TestPalettes::colouredTextReads_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Text>("text");
    QTest::addColumn<QColor>("expected"); // invalid: a red that reads
    const QColor red(Qt::red);
    QTest::newRow("light: status bar") << false << StatusNormal << QColor(Qt::black);
    QTest::newRow("light: status bar over the disc") << false << StatusWarning << red;
    QTest::newRow("light: about box text") << false << AboutLabel << QColor(Qt::black);
    QTest::newRow("light: link") << false << Link << QColor(Qt::blue);
    QTest::newRow("light: link under the pointer") << false << LinkHovered << QColor(Qt::cyan);
    QTest::newRow("light: link being opened") << false << LinkOpening << red;

    const QPalette dark = darkPalette();
    QTest::newRow("dark: status bar") << true << StatusNormal << dark.color(QPalette::WindowText);
    // An invalid colour stands for any clear red, as plain red is too dim here: by WCAG's formula
    // it gives about 3.2:1 on 0x323232, short of 4.5:1.
    QTest::newRow("dark: status bar over the disc") << true << StatusWarning << QColor();
    QTest::newRow("dark: about box text") << true << AboutLabel << dark.color(QPalette::WindowText);
    QTest::newRow("dark: link") << true << Link << dark.color(QPalette::Link);
    QTest::newRow("dark: link under the pointer") << true << LinkHovered << QColor(Qt::cyan);
    QTest::newRow("dark: link being opened") << true << LinkOpening << QColor();
}

void TestPalettes::colouredTextReads()
{
    QFETCH(bool, dark);
    QFETCH(Text, text);
    QFETCH(QColor, expected);
    if (dark)
        QApplication::setPalette(darkPalette());
    // Comes after the palette is set, so the windows are created under it; changing it under
    // existing windows is followsAChangeOfPalette()'s case.
    m_forms = std::make_unique<FormsFixture>();

    const Drawn drawn = draw(text);
    QVERIFY(drawn.background.isValid() && drawn.text.isValid());
    const double ratio = ContrastRatio(drawn.text, drawn.background);
    const QString seen = u"%1 on %2, %3:1"_s.arg(drawn.text.name(), drawn.background.name()).arg(ratio, 0, 'f', 2);
    if (!dark) {
        // The light palette keeps its colours exactly, readable or not.
        QVERIFY2(drawn.pixelsOf(expected) >= TextPixels, qPrintable(seen));
        return;
    }
    if (expected.isValid())
        QVERIFY2(drawn.text == expected, qPrintable(seen));
    else
        QVERIFY2(isClearlyRed(drawn.text), qPrintable(seen));
    QVERIFY2(ratio >= ReadableContrast, qPrintable(seen));
}

// A desktop that switches to its dark theme while the program runs.
void TestPalettes::followsAChangeOfPalette()
{
    m_forms = std::make_unique<FormsFixture>();
    // Turns the status bar red first, so the switch to dark is tried on a colour that has to be
    // adapted.
    overfill();
    AboutDlg->show();
    QApplication::setPalette(darkPalette());
    // Lets the windows handle the palette change and whatever it posted before they are measured.
    QCoreApplication::processEvents();
    for (QWidget *widget : std::initializer_list<QWidget *>{Form1->statusPanel(TForm1::SongCountPanel),
                                                            AboutDlg->Label1, AboutDlg->LinkLabel1}) {
        const Drawn drawn = drawnColors(widget);
        QVERIFY2(ContrastRatio(drawn.text, drawn.background) >= ReadableContrast,
                 qPrintable(drawn.text.name() + u" on "_s + drawn.background.name()));
    }
    QApplication::setPalette(m_default);
    QCoreApplication::processEvents();
    // Back on the light palette the exact red and blue must return, so a lightened colour must not
    // be used as the starting point for the next change.
    QVERIFY(drawnColors(Form1->statusPanel(TForm1::SongCountPanel)).pixelsOf(Qt::red) >= TextPixels);
    QVERIFY(drawnColors(AboutDlg->LinkLabel1).pixelsOf(Qt::blue) >= TextPixels);
}

void TestPalettes::lightenedJustEnough_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected"); // invalid: lighter, with the same hue, and just readable
    const QColor darkGrey(0x32, 0x32, 0x32);
    QTest::newRow("reads already") << QColor(Qt::cyan) << darkGrey << QColor(Qt::cyan);
    // Cyan gives only about 1.1:1 here, but making it lighter cannot get it to 4.5:1 against a
    // background this light, so it is expected back unchanged.
    QTest::newRow("on a lighter background") << QColor(Qt::cyan) << QColor(0xef, 0xef, 0xef) << QColor(Qt::cyan);
    QTest::newRow("red on dark grey") << QColor(Qt::red) << darkGrey << QColor();
    QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << QColor();
    // Even white reaches only about 4.3:1 on this grey, so the lightening runs to its end. White
    // has no hue, so the row names the exact result instead of using the hue check.
    QTest::newRow("nothing reads on mid grey") << QColor(Qt::red) << QColor(0x7a, 0x7a, 0x7a) << QColor(Qt::white);
}

void TestPalettes::lightenedJustEnough()
{
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    QFETCH(QColor, expected);
    const QColor lightened = LightenedToRead(color, background);
    if (expected.isValid()) {
        QCOMPARE(lightened, expected);
        return;
    }
    // Mixing in white raises all channels towards the top but leaves the hue alone, so a changed
    // hue would mean some other kind of adjustment.
    QCOMPARE(lightened.hsvHue(), color.hsvHue());
    QVERIFY(ContrastRatio(lightened, background) >= ReadableContrast);
    // A little less white would not have read.
    const QColor stepBack = QColor::fromRgbF(color.redF() + (lightened.redF() - color.redF()) * 0.9f,
                                             color.greenF() + (lightened.greenF() - color.greenF()) * 0.9f,
                                             color.blueF() + (lightened.blueF() - color.blueF()) * 0.9f);
    QVERIFY(ContrastRatio(stepBack, background) < ReadableContrast);
}

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
