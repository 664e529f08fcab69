/*
 * Builds a fixed-size about box: a raised panel with an icon, product details and two links, and
 * an OK button below it. The constructor does all the setup, taking the texts from ProductInfo and
 * AboutSettings and passing the desktop shell on to the links.
 */
#include "Unit4.h"

#include "AboutSettings.h"
#include "Fonts.h"
#include "FormLook.h"
#include "HandlerGuard.h"
#include "LinkLabel.h"
#include "ProductInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

TAboutDlg::TAboutDlg(const Services &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"About "_s + ProductInfo::Title);
    setFont(WindowFont());
    setFixedSize(289, 119);
    // The shell pointer is dereferenced here, so it must not be null.
    setupPanel(*services.shell);
    setupButton();
}

void TAboutDlg::setupPanel(DesktopShell &shell)
{
    Panel1 = new QFrame(this);
    Panel1->setGeometry(9, 4, 272, 69);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    // The labels are children of the panel and inherit this font, so it is set before they are
    // sized to their texts.
    Panel1->setFont(SmallFont());

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(16, 16, 33, 33);
    Image1->setPixmap(QPixmap(u":/songloft-32.png"_s));

    // One arg call fills the three places, so a percent sign inside a value is not taken for a
    // placeholder.
    Label1 = addLabel(u"%1 v%2 %3"_s.arg(ProductInfo::Title, ProductInfo::Version, ProductInfo::Release), {51, 12});
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Widened so that the centring has room: the label runs from x = 51 to 265 in a panel 272
    // wide, and keeps its height.
    Label1->resize(214, Label1->height());
    Label2 = addLabel(AboutSettings::RightsNotice.toString(), {75, 27});
    LinkLabel1 = addLink(shell, AboutSettings::AuthorCaption, AboutSettings::AuthorAddress, {160, 27});
    Label3 = addLabel(u"Web Site:"_s, {65, 42});
    LinkLabel2 = addLink(shell, AboutSettings::SiteCaption, AboutSettings::SiteAddress, {117, 42});
}

// Labels are sized to their texts: the stand-in fonts are not the ones the design was measured in.
QLabel *TAboutDlg::addLabel(const QString &text, QPoint place)
{
    auto *label = new QLabel(text, Panel1);
    PlaceLabel(label, place.x(), place.y());
    return label;
}

TLinkLabel *TAboutDlg::addLink(DesktopShell &shell, QStringView caption, QStringView address, QPoint place)
{
    auto *link = new TLinkLabel(shell, Panel1);
    // The text goes in before PlaceLabel, because the label is sized to it.
    link->setText(caption.toString());
    link->SetLinkAddress(address.toString());
    PlaceLabel(link, place.x(), place.y());
    return link;
}

void TAboutDlg::setupButton()
{
    Button1 = new QPushButton(u"&OK"_s, this);
    Button1->setGeometry(111, 84, 75, 25);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, guarded(this, &TAboutDlg::Button1Click));
}

void TAboutDlg::showEvent(QShowEvent *event)
{
    // Centred only when the program shows the dialog; a show event from the window system leaves
    // it where the user moved it.
    if (!event->spontaneous())
        CentreOnScreen(this);
    QDialog::showEvent(event);
}

void TAboutDlg::Button1Click()
{
    accept();
}
