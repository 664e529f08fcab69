#pragma once
// The program's six windows, created hidden at start-up and living until it ends.

#include "Services.h"

class TForm1;
class TForm2;
class TForm3;
class TForm5;
class TForm7;
class TAboutDlg;

extern TForm1 *Form1;       // the selection, main window
extern TForm2 *Form2;       // the pool
extern TForm3 *Form3;       // options
extern TForm5 *Form5;       // player
extern TForm7 *Form7;       // usage information
extern TAboutDlg *AboutDlg; // about box

// Creates the windows in their order, hidden.
void CreateForms(const Services &services);
void DestroyForms();
