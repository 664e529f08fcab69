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
DialogInstance<TForm3> Form3;
DialogInstance<TForm5> Form5;
DialogInstance<TForm7> Form7;
DialogInstance<TAboutDlg> AboutDlg;

namespace {

// A dialog with its help topic; the about box has none.
template<typename Form>
Form *WithHelpContext(Form *form)
{
    SetHelpContext(form, Form::HelpContext);
    return form;
}

} // namespace

void CreateForms(const Services &services)
{
    Form1 = new TForm1(services);
    Form2 = new TForm2(services);
    SetHelpContext(Form1, TForm1::HelpContext);
    SetHelpContext(Form2, TForm2::HelpContext);
    // Owned by the main window, so it leaves the application with the windows.
    if (services.help)
        qApp->installEventFilter(new HelpKeyFilter(*services.help, Form1));
    // Made when first needed: the options hold only their defaults until the dialog has
    // been shown, and a dialog made later is the same as one made now.
    Form3.prepare([] {
        auto *options = WithHelpContext(new TForm3);
        // The disc fit the selection's status bar shows follows the gap option.
        QObject::connect(options->ChkBoxSpace, &QCheckBox::toggled, Form1, guarded(Form1, &TForm1::ShowDiscFit));
        return options;
    });
    Form5.prepare([services] { return WithHelpContext(new TForm5(services)); });
    Form7.prepare([] { return WithHelpContext(new TForm7); });
    AboutDlg.prepare([services] { return new TAboutDlg(services); });
}

void DestroyForms()
{
    // Dialogs first: they may still refer to the list windows.
    AboutDlg.destroy();
    Form7.destroy();
    Form5.destroy();
    Form3.destroy();
    delete Form2;
    delete Form1;
    Form2 = nullptr;
    Form1 = nullptr;
}
