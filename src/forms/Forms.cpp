#include "Forms.h"

#include "HandlerGuard.h"
#include "HelpContext.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit7.h"

#include <QApplication>
#include <QCheckBox>

TForm1 *Form1 = nullptr;
TForm2 *Form2 = nullptr;
TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;
TForm7 *Form7 = nullptr;
TAboutDlg *AboutDlg = nullptr;

namespace {

// The about box has no topic of its own.
void SetHelpContexts(const Services &services)
{
    SetHelpContext(Form1, TForm1::HelpContext);
    SetHelpContext(Form2, TForm2::HelpContext);
    SetHelpContext(Form3, TForm3::HelpContext);
    SetHelpContext(Form5, TForm5::HelpContext);
    SetHelpContext(Form7, TForm7::HelpContext);
    // Owned by the main window, so it leaves the application with the windows.
    if (services.help)
        qApp->installEventFilter(new HelpKeyFilter(*services.help, Form1));
}

} // namespace

void CreateForms(const Services &services)
{
    Form1 = new TForm1(services);
    Form2 = new TForm2(services);
    Form3 = new TForm3;
    Form5 = new TForm5(services);
    Form7 = new TForm7;
    AboutDlg = new TAboutDlg(services);
    SetHelpContexts(services);
    QObject::connect(Form3->ChkBoxSpace, &QCheckBox::toggled, Form1, guarded(Form1, &TForm1::ShowDiscFit));
}

void DestroyForms()
{
    // Dialogs first: they may still refer to the list windows.
    delete AboutDlg;
    delete Form7;
    delete Form5;
    delete Form3;
    delete Form2;
    delete Form1;
    AboutDlg = nullptr;
    Form7 = nullptr;
    Form5 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
}
