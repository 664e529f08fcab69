#include "Unit1.h"

#include "AppError.h"
#include "DiscImage.h"
#include "DiscImageProgress.h"
#include "DiscToc.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "Forms.h"
#include "HelpEngine.h"
#include "ProductInfo.h"
#include "ReadableColor.h"
#include "SelectionExport.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "WindowPlacement.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Menu hints stay with their commands but are never shown (a status tip would
// overwrite the status bar).
void setHint(QAction *action, const QString &hint)
{
    action->setProperty("hint", hint);
}

// A size grip that keeps to the bottom right corner of its parent, over whatever lies there.
class CornerGrip final : public QSizeGrip
{
public:
    explicit CornerGrip(QWidget *parent)
        : QSizeGrip(parent)
    {
        parent->installEventFilter(this);
        resize(sizeHint());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            move(parentWidget()->width() - width(), parentWidget()->height() - height());
            raise();
        }
        return QSizeGrip::eventFilter(watched, event);
    }
};

// The kind a name's own suffix asks for, whatever type the dialog showed; else the type chosen.
TForm1::SaveType SaveTypeOfName(const QString &fileName, int chosen)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"toc"_s)
        return TForm1::TocSaveType;
    if (suffix == u"cue"_s)
        return TForm1::CueSaveType;
    if (suffix == u"txt"_s)
        return TForm1::TextSaveType;
    return chosen >= TForm1::TextSaveType && chosen <= TForm1::CueSaveType ? TForm1::SaveType(chosen)
                                                                           : TForm1::TextSaveType;
}

} // namespace

TForm1::TForm1(const Services &services, QWidget *parent)
    : SongListWindow(services, u"selection"_s, parent)
{
    setWindowTitle(ProductInfo::Title.toString());
    PlaceWindow(this, QRect(230, 54, 401, 265));
    setupMenus();
    setupPopupMenu();
    setupKeys();
    setupStatusBar();
    setupList();
    watchActivation();
    FormCreate();
}

void TForm1::setupMenus()
{
    const auto add = [this](QMenu *menu, const QString &caption, void (TForm1::*handler)(),
                            const QKeySequence &key = {}) { return addCommand(menu, caption, handler, key); };

    QMenu *file = menuBar()->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    MainMenuAdd = add(file, u"追加(&W)..."_s, &TForm1::FileMenuAddClick);
    setHint(MainMenuAdd, u"wavﾌｧｲﾙを追加"_s);
    file->addSeparator();
    FileMenuSaveAs = add(file, u"名前を付けて保存(&A)..."_s, &TForm1::FileMenuSaveAsClick);
    setHint(FileMenuSaveAs, u"編集結果をﾃｷｽﾄで保存"_s);
    file->addSeparator();
    FileMenuExit = add(file, u"終了(&X)..."_s, &TForm1::FileMenuExitClick);
    setHint(FileMenuExit, u"このｱﾌﾟﾘｹｰｼｮﾝを終了"_s);

    QMenu *edit = menuBar()->addMenu(u"編集(&E)"_s);
    EditMenuDelete = add(edit, u"削除(&D)"_s, &TForm1::EditMenuDeleteClick, QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    EditMenuSelectAll = add(edit, u"すべて選択(&A)"_s, &TForm1::EditMenuSelectAllClick,
                            QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu *view = menuBar()->addMenu(u"表示(&V)"_s);
    ViewMenuInfo = add(view, u"情報"_s, &TForm1::ViewMenuInfoClick, QKeySequence(Qt::CTRL | Qt::Key_I));
    view->addSeparator();
    ViewMenuGridLine = add(view, u"ｸﾞﾘｯﾄﾞﾗｲﾝ(&L)"_s, &TForm1::ViewMenuGridLineClick);
    ViewMenuPool = add(view, u"ﾌﾟｰﾙ(&P)"_s, &TForm1::ViewMenuPoolClick);
    // A checkable action flips its own mark before it triggers, so each toggle's
    // handler reads the new state from it.
    for (QAction *toggle : {ViewMenuGridLine, ViewMenuPool}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }

    QMenu *play = menuBar()->addMenu(u"演奏(P)"_s);
    PlayMenuPlay = add(play, u"演奏(P)"_s, &TForm1::PlayMenuPlayClick, QKeySequence(Qt::Key_F5));
    play->addSeparator();
    PlayMenuShortSkipMode = add(play, u"ｽｷｯﾌﾟ演奏"_s, &TForm1::PlayMenuShortSkipModeClick,
                                QKeySequence(Qt::SHIFT | Qt::Key_F5));
    PlayMenuShortSkipMode->setCheckable(true);

    QMenu *option = menuBar()->addMenu(u"ｵﾌﾟｼｮﾝ(&O)"_s);
    OptionMenuEnv = add(option, u"環境(&E)..."_s, &TForm1::OptionMenuEnvClick);

    QMenu *help = menuBar()->addMenu(u"ﾍﾙﾌﾟ(&H)"_s);
    HelpMenuContents = add(help, u"目次(&C)"_s, &TForm1::HelpMenuContentsClick);
    HelpMenuTopics = add(help, u"ﾄﾋﾟｯｸの検索(&T)"_s, &TForm1::HelpMenuTopicsClick);
    help->addSeparator();
    HelpMenuAbout = add(help, u"ﾊﾞｰｼﾞｮﾝ情報(A)..."_s, &TForm1::HelpMenuAboutClick);
}

void TForm1::setupPopupMenu()
{
    PopupMenu1 = createListPopupMenu();
    const auto add = [this](const QString &caption, void (TForm1::*handler)()) {
        return addCommand(PopupMenu1, caption, handler);
    };
    PopupMenuAdd = add(u"追加(&W)..."_s, &TForm1::FileMenuAddClick);
    PopupMenuAddSearch = PopupMenu1->addAction(u"検索追加(&S)..."_s);
    PopupMenuAddSearch->setEnabled(false);
    PopupMenu1->addSeparator();
    PopupMenuPlay = add(u"演奏(P)"_s, &TForm1::PlayMenuPlayClick);
    PopupMenu1->addSeparator();
    PopMenuEnv = add(u"環境(&E)..."_s, &TForm1::OptionMenuEnvClick);
    PopupMenu1->addSeparator();
    PopupMenuInfo = add(u"情報"_s, &TForm1::ViewMenuInfoClick);
}

void TForm1::setupKeys()
{
    addKey(QKeySequence(Qt::ALT | Qt::Key_Left), &TForm1::KeySendToPoolClick);
    addKey(QKeySequence(Qt::Key_F6), &TForm1::KeyOtherWindowClick);
}

// The panels sit edge to edge from the left at their own widths, as on a native status
// bar, and the size grip lies over the corner after them instead of taking
// room of its own. The figures are drawn narrow so the longest still ends before the grip.
void TForm1::setupStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setFixedHeight(19);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setStyleSheet(u"QStatusBar::item { border: none; margin: 0px; }"_s);
    bar->setSizeGripEnabled(false);
    new CornerGrip(bar);
    const std::array<QString, StatusPanelCount> initial{u"Play"_s, u"0 Songs"_s, u"00:00 (Remain 74:00)"_s,
                                                        u"0.00KB"_s};
    const std::array<int, StatusPanelCount> widths{65, 64, 194, 64};
    int x = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto *panel = new QLabel(initial[i], bar); // placed by hand, outside the bar's layout
        // Set on each panel: the style sheet keeps the bar's font from reaching them.
        panel->setFont(FigureFont(SmallFont()));
        panel->setGeometry(x, 0, widths[i], bar->height());
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(1, 0, 1, 0);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_panels[i] = panel;
        x += widths[i];
    }
}

void TForm1::setupList()
{
    ListView1->setColumnWidths({128, 38, 155, 68});
    ListView1->setGridLines(true);
}

void TForm1::watchActivation()
{
    // Activation that comes from another of the program's own windows (or the first
    // show) counts; coming back from another program does not.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        // A menu closing hands the focus back without the window being activated anew.
        if (now && now->type() == Qt::Popup)
            return;
        const QWindow *before = m_lastFocus;
        m_lastFocus = now;
        if (now && now == windowHandle() && before && before != now)
            callGuarded(&TForm1::FormActivate, this);
    });
}

void TForm1::showEvent(QShowEvent *event)
{
    SongListWindow::showEvent(event);
    // The first show counts as an activation even where no window manager hands out focus.
    if (!m_activatedBefore) {
        m_activatedBefore = true;
        // The pool goes on screen before this window does (this event comes before the
        // window is mapped): window managers that ignore a program's own activation
        // requests activate the window mapped last, which is then the selection.
        if (Form2)
            Form2->show();
        QTimer::singleShot(0, this, guarded(this, &TForm1::FormActivate));
    }
}

void TForm1::FormCreate()
{
    Dropping = false;
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, guarded(this, &TForm1::ApplicationIdle));
    if (services().help)
        services().help->setHelpFile(HelpFilePath(QCoreApplication::applicationFilePath()));
    songs().clear();
}

QString TForm1::statusText(int panel) const
{
    const QLabel *label = statusPanel(panel);
    return label ? label->text() : QString();
}

QLabel *TForm1::statusPanel(int panel) const
{
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[size_t(panel)] : nullptr;
}

void TForm1::UpdateStatusBar()
{
    const SongTotals totals = TotalSongs(songs());
    m_statusWarning = totals.isWarning();
    colourStatusPanels();
    m_panels[SongCountPanel]->setText(u"%1 Songs"_s.arg(totals.count));
    m_panels[TotalTimePanel]->setText(u"%1 (Remains %2)"_s.arg(totals.totalTimeText, totals.remainingTimeText));
    m_panels[TotalSizePanel]->setText(totals.sizeText);
    m_fit = totals.fit;
    ShowDiscFit();
}

void TForm1::ShowDiscFit()
{
    // The exact fit, beside the plan, of the disc as the gap option will have it written.
    m_panels[TotalTimePanel]->setToolTip(DiscFitText(m_fit, gapBetweenSongs()));
}

bool TForm1::gapBetweenSongs() const
{
    // On by default: the options cannot have changed before their dialog is made.
    const TForm3 *options = Form3.made();
    return !options || options->ChkBoxSpace->isChecked();
}

void TForm1::colourStatusPanels()
{
    // The window's palette, not the bar's: on a change of palette the window hears of it
    // before its children have taken the new one.
    const QPalette window = palette();
    const QColor text = m_statusWarning ? LightenedToRead(Qt::red, window.color(QPalette::Window))
                                        : window.color(QPalette::WindowText);
    for (QLabel *panel : m_panels) {
        if (!panel) // a change of palette while the window is being made
            return;
        QPalette colored = panel->palette();
        colored.setColor(QPalette::WindowText, text);
        panel->setPalette(colored);
    }
}

void TForm1::changeEvent(QEvent *event)
{
    SongListWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourStatusPanels();
}

void TForm1::ApplicationIdle()
{
    const SongList &selection = songs();
    const bool hasSongs = selection.count() > 0;
    const bool hasSelected = selection.selectedCount() > 0;
    for (QAction *command : {FileMenuSaveAs, EditMenuSelectAll, PlayMenuPlay, PopupMenuPlay})
        command->setEnabled(hasSongs);
    for (QAction *command : {EditMenuDelete, ViewMenuInfo, PopupMenuInfo})
        command->setEnabled(hasSelected);
    if (!Form2)
        return;
    const SongList &pool = Form2->songs();
    Form2->EditMenuSelectAll->setEnabled(pool.count() > 0);
    const bool poolSelected = pool.selectedCount() > 0;
    for (QAction *command : {Form2->EditMenuDelete, Form2->ViewMenuInfo, Form2->PopupMenuInfo})
        command->setEnabled(poolSelected);
}

void TForm1::listChanged(ListChange, const SongListView *)
{
    UpdateStatusBar();
}

void TForm1::FormActivate()
{
    if (Form2)
        Form2->show();
    bringToFront();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (Form2)
        Form2->close();
    event->accept();
}

void TForm1::FileMenuAddClick()
{
    const QStringList files = chooseWavFiles(u"wavﾌｧｲﾙを追加"_s);
    if (files.isEmpty())
        return;
    appendSongs(files);
    UpdateStatusBar();
}

void TForm1::FileMenuSaveAsClick()
{
    const SaveFileRequest request{u"選曲の結果を保存"_s,
                                  u"Songloft"_s,
                                  {u"ﾃｷｽﾄ ﾄﾞｷｭﾒﾝﾄ(*.txt) (*.TXT *.txt)"_s, u"すべてのﾌｧｲﾙ (*)"_s,
                                   u"cdrdao TOC ﾌｧｲﾙ(*.toc) (*.toc)"_s, u"CUE ｼｰﾄとﾃﾞｨｽｸｲﾒｰｼﾞ(*.cue) (*.cue)"_s},
                                  u"txt"_s,
                                  {{TocSaveType, u"toc"_s}, {CueSaveType, u"cue"_s}},
                                  m_saveType};
    const SaveFileChoice choice = services().dialogs->saveFile(this, request);
    if (choice.fileName.isEmpty())
        return;
    m_saveType = SaveTypeOfName(choice.fileName, choice.filter);
    switch (m_saveType) {
    case TocSaveType:
        return saveDiscToc(choice.fileName);
    case CueSaveType:
        return saveDiscImage(choice.fileName);
    case TextSaveType:
    case AnyFileSaveType:
        return SaveSelectionExport(
            choice.fileName, SelectionExportBytes(statusText(SongCountPanel), statusText(TotalTimePanel), songs()));
    }
}

void TForm1::saveDiscToc(const QString &fileName)
{
    const bool pauses = gapBetweenSongs();
    const DiscToc toc = MakeDiscToc(songs(), pauses, SongName(fileName));
    if (!toc.refusal.isEmpty())
        throw AppError(toc.refusal);
    if (confirmDiscLength(toc.fit, pauses))
        SaveSelectionExport(fileName, toc.text);
}

void TForm1::saveDiscImage(const QString &fileName)
{
    const bool pauses = gapBetweenSongs();
    DiscPlan plan = PlanDisc(songs(), pauses, DiscForm::Image);
    if (!plan.refusal.isEmpty())
        throw AppError(plan.refusal);
    if (!confirmDiscLength(plan.fit, pauses))
        return;
    const DiscImageWriter writer(std::move(plan), fileName, SongName(fileName));
    if (const QString conflict = writer.nameConflict(); !conflict.isEmpty())
        throw AppError(conflict);
    // The dialog asked about the sheet only.
    const QFileInfo image(writer.imagePath());
    if (image.exists() && !askYesNo(u"ﾃﾞｨｽｸｲﾒｰｼﾞ %1 はすでにあります。\n置き換えますか?"_s.arg(image.fileName())))
        return;
    WriteDiscImage(this, writer);
}

bool TForm1::confirmDiscLength(const DiscFit &fit, bool pauses)
{
    if (fit.remainingFrames(pauses) >= 0)
        return true;
    return askYesNo(u"書き込むﾃﾞｨｽｸの長さは %1 で、74 分のﾃﾞｨｽｸに %2 入りきりません。\n"
                    u"このまま保存しますか?"_s.arg(FrameTimeText(fit.discFrames(pauses)),
                                                   FrameTimeText(-fit.remainingFrames(pauses))));
}

bool TForm1::askYesNo(const QString &question)
{
    QMessageBox box(QMessageBox::Warning, ProductInfo::Title.toString(), question, QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TForm1::FileMenuExitClick()
{
    close();
}

void TForm1::ViewMenuInfoClick()
{
    FillUsageInfo(Form7, songs());
    Form7->exec();
}

void TForm1::ViewMenuGridLineClick()
{
    ListView1->setGridLines(ViewMenuGridLine->isChecked());
}

void TForm1::ViewMenuPoolClick()
{
    Form2->setVisible(ViewMenuPool->isChecked());
}

void TForm1::PlayMenuPlayClick()
{
    Form5->exec();
}

void TForm1::PlayMenuShortSkipModeClick()
{
    m_panels[PlayModePanel]->setText(PlayMenuShortSkipMode->isChecked() ? u"Skip Play"_s : u"Play"_s);
}

void TForm1::OptionMenuEnvClick()
{
    Form3->exec();
}

void TForm1::HelpMenuContentsClick()
{
    if (services().help)
        services().help->showContents();
}

void TForm1::HelpMenuTopicsClick()
{
    if (services().help)
        services().help->showFinder();
}

void TForm1::HelpMenuAboutClick()
{
    AboutDlg->exec();
}

void TForm1::KeySendToPoolClick()
{
    // A drag starts only with songs selected; the pool is shown so the songs are seen arriving.
    if (!Form2 || songs().selectedCount() == 0)
        return;
    Form2->show();
    Form2->takeSelectedSongs(ListView1, std::nullopt, false);
}

void TForm1::KeyOtherWindowClick()
{
    if (Form2)
        Form2->focusList();
}
