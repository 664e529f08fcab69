#include "Unit1.h"

#include "SongList.h"
#include "SongListView.h"

#include <QAction>

using namespace Qt::StringLiterals;

TForm1::TForm1(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
{
    setWindowTitle(u"Songloft T9/K"_s);
    ListView1 = new SongListView(this);
    setCentralWidget(ListView1);
    PlayMenuShortSkipMode = new QAction(u"ｽｷｯﾌﾟ演奏"_s, this);
    PlayMenuShortSkipMode->setCheckable(true);
}

SongList &TForm1::songs() const
{
    return *ListView1->songs();
}

void TForm1::UpdateStatusBar()
{
}
