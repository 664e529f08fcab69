#include "Unit4.h"

#include "AboutSettings.h"
#include "LinkLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QFont dialogFont()
{
    QFont font;
    font.setFamilies({u"ＭＳ Ｐゴシック"_s, u"Noto Sans CJK JP"_s});
    font.setPixelSize(12);
    return font;
}

QFont panelFont()
{
    QFont font;
    font.setFamilies({u"MS Sans Serif"_s, u"Noto Sans CJK JP"_s});
    font.setPixelSize(11);
    return font;
}

} // namespace

TAboutDlg::TAboutDlg(const Services &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"About Songloft T9/K"_s);
    setFont(dialogFont());
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);
    setFixedSize(289, 119);
    setupPanel(*services.shell);
    setupButton();
}

void TAboutDlg::setupPanel(DesktopShell &shell)
{
    Panel1 = new QFrame(this);
    Panel1->setGeometry(9, 4, 272, 69);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setFont(panelFont());

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(16, 16, 33, 33);
    Image1->setPixmap(QPixmap(u":/songloft-32.png"_s));

    Label1 = addLabel(u"Songloft T9/K v0.90 Formal Release 1"_s, {51, 12, 214, 13});
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label1->resize(214, Label1->height());
    Label2 = addLabel(AboutSettings::RightsNotice.toString(), {75, 27, 80, 13});
    LinkLabel1 = addLink(shell, AboutSettings::AuthorCaption, AboutSettings::AuthorAddress,
                         {160, 27, 72, 13});
    Label3 = addLabel(u"Web Site:"_s, {65, 42, 47, 13});
    LinkLabel2 = addLink(shell, AboutSettings::SiteCaption, AboutSettings::SiteAddress,
                         {117, 42, 128, 13});
}

QLabel *TAboutDlg::addLabel(const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, Panel1);
    fitLabel(label, place);
    return label;
}

void TAboutDlg::fitLabel(QLabel *label, const QRect &place)
{
    // Sized to its text from its place, as the fonts here are not the ones the sizes were made for.
    label->setGeometry(place);
    label->adjustSize();
    label->move(place.topLeft());
}

TLinkLabel *TAboutDlg::addLink(DesktopShell &shell, QStringView caption, QStringView address,
                               const QRect &place)
{
    auto *link = new TLinkLabel(shell, Panel1);
    link->setText(caption.toString());
    link->SetLinkAddress(address.toString());
    fitLabel(link, place);
    return link;
}

void TAboutDlg::setupButton()
{
    Button1 = new QPushButton(u"&OK"_s, this);
    Button1->setGeometry(111, 84, 75, 25);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TAboutDlg::Button1Click);
}

void TAboutDlg::Button1Click()
{
    accept();
}
