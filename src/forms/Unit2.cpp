#include "Unit2.h"

#include "SongList.h"
#include "SongListView.h"

using namespace Qt::StringLiterals;

TForm2::TForm2(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
{
    setWindowTitle(u"Wav Pool"_s);
    ListView1 = new SongListView(this);
    setCentralWidget(ListView1);
}

SongList &TForm2::songs() const
{
    return *ListView1->songs();
}
