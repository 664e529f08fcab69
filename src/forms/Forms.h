#pragma once
// The program's six windows. The two list windows are made hidden at start-up; each
// dialog is made the first time a window reaches for it. All live until the program ends.

#include "Services.h"

#include <functional>
#include <utility>

class TForm1;
class TForm2;
class TForm3;
class TForm5;
class TForm7;
class TAboutDlg;

// A dialog reached by its name as the windows reach each other, made on the first use of
// that name, hidden, and kept until DestroyForms(): whatever it holds lasts for the run.
template<typename Form>
class DialogInstance final
{
public:
    DialogInstance() = default;
    DialogInstance(const DialogInstance &) = delete;
    DialogInstance &operator=(const DialogInstance &) = delete;

    Form *get()
    {
        if (!m_form && m_make)
            m_form = m_make();
        return m_form;
    }
    Form *operator->() { return get(); }
    operator Form *() { return get(); }
    // The dialog if it has been made, without making it.
    Form *made() const { return m_form; }
    // How the dialog is made, for CreateForms().
    void prepare(std::function<Form *()> make) { m_make = std::move(make); }
    // Deletes the dialog, if made, and forgets how to make it, for DestroyForms().
    void destroy()
    {
        delete m_form;
        m_form = nullptr;
        m_make = nullptr;
    }

private:
    std::function<Form *()> m_make;
    Form *m_form = nullptr;
};

extern TForm1 *Form1;                      // the selection, main window
extern TForm2 *Form2;                      // the pool
extern DialogInstance<TForm3> Form3;       // options
extern DialogInstance<TForm5> Form5;       // player
extern DialogInstance<TForm7> Form7;       // usage information
extern DialogInstance<TAboutDlg> AboutDlg; // about box

// Makes the list windows, hidden, and readies the dialogs to be made when first used.
void CreateForms(const Services &services);
void DestroyForms();
