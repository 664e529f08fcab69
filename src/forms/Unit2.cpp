#include "Unit2.h"

#include "Forms.h"
#include "SongListView.h"
#include "Unit1.h"

#include <QAction>
#include <QMenuBar>

using namespace Qt::StringLiterals;

TForm2::TForm2(const Services &services, QWidget *parent)
    : SongListWindow(services, u"pool"_s, parent)
{
    setWindowTitle(u"Wav Pool"_s);
    QMenu *edit = menuBar()->addMenu(u"編集(&E)"_s);
    EditMenuDelete = edit->addAction(u"削除(D)"_s, QKeySequence(Qt::Key_Delete), this, &TForm2::EditMenuDeleteClick);
    edit->addSeparator();
    EditMenuSelectAll = edit->addAction(u"すべて選択(A)"_s, QKeySequence(Qt::CTRL | Qt::Key_A), this,
                                        &TForm2::EditMenuSelectAllClick);
    QMenu *view = menuBar()->addMenu(u"表示(&V)"_s);
    ViewMenuInfo = view->addAction(u"情報"_s, QKeySequence(Qt::CTRL | Qt::Key_I));
    PopupMenuInfo = new QAction(u"情報(&I)"_s, this);
}

void TForm2::listChanged(ListChange change, const SongListView *source)
{
    // Only songs leaving the selection change what the selection's status bar shows.
    if (change == ListChange::DragDrop && Form1 && source == Form1->ListView1)
        Form1->UpdateStatusBar();
}
