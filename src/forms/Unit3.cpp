#include "Unit3.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

using namespace Qt::StringLiterals;

TForm3::TForm3(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"環境"_s);
    ChkBoxSpace = new QCheckBox(u"曲間をあけて演奏する(&S)"_s, this);
    ChkBoxSpace->setChecked(true);
    ChkBoxDetailGraph = new QCheckBox(u"情報表示時のｸﾞﾗﾌは詳細を表示(&G)"_s, this);
    EditBegin = new QLineEdit(u"30"_s, this);
    TrackBarBegin = new QSlider(Qt::Horizontal, this);
    TrackBarBegin->setRange(0, 60);
    TrackBarBegin->setValue(30);
    EditEnd = new QLineEdit(u"30"_s, this);
    TrackBarEnd = new QSlider(Qt::Horizontal, this);
    TrackBarEnd->setRange(0, 60);
    TrackBarEnd->setValue(30);
}
