#pragma once
// Form1: the selection window, the program's main window.

#include "DiscFit.h"
#include "SongListWindow.h"

#include <QPointer>
#include <QWindow>

#include <array>

class QLabel;
class QMenu;

class TForm1 final : public SongListWindow
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 40;
    // The file types of SaveDialog1, in its order.
    enum SaveType { TextSaveType, AnyFileSaveType, TocSaveType, CueSaveType };
    // The status bar's panels, left to right.
    enum StatusPanel { PlayModePanel, SongCountPanel, TotalTimePanel, TotalSizePanel, StatusPanelCount };

    explicit TForm1(const Services &services, QWidget *parent = nullptr);

    QAction *MainMenuAdd = nullptr;
    QAction *FileMenuSaveAs = nullptr;
    QAction *FileMenuExit = nullptr;
    QAction *ViewMenuGridLine = nullptr;
    QAction *ViewMenuPool = nullptr;
    QAction *PlayMenuPlay = nullptr;
    QAction *PlayMenuShortSkipMode = nullptr;
    QAction *OptionMenuEnv = nullptr;
    QAction *HelpMenuContents = nullptr;
    QAction *HelpMenuTopics = nullptr;
    QAction *HelpMenuAbout = nullptr;
    QAction *PopupMenuAdd = nullptr;
    QAction *PopupMenuAddSearch = nullptr;
    QAction *PopupMenuPlay = nullptr;
    QAction *PopMenuEnv = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // The text of a StatusPanel.
    QString statusText(int panel) const;
    // Status panel 0 to 3 itself, for those who measure it.
    QLabel *statusPanel(int panel) const;
    bool statusWarning() const { return m_statusWarning; }

    void UpdateStatusBar();
    // The time panel's tool tip again, from the last totals, when the gap option changes.
    void ShowDiscFit();
    void ApplicationIdle();

    void FormActivate();
    void FileMenuAddClick();
    void FileMenuSaveAsClick();
    void FileMenuExitClick();
    void ViewMenuInfoClick();
    void ViewMenuGridLineClick();
    void ViewMenuPoolClick();
    void PlayMenuPlayClick();
    void PlayMenuShortSkipModeClick();
    void OptionMenuEnvClick();
    void HelpMenuContentsClick();
    void HelpMenuTopicsClick();
    void HelpMenuAboutClick();
    // Alt+Left: the selected songs go to the pool, as a drag to it takes them.
    void KeySendToPoolClick();
    // F6: the pool's list takes the focus, the pool shown first when hidden.
    void KeyOtherWindowClick();

protected:
    void listChanged(ListChange change, const SongListView *source) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void setupMenus();
    void setupPopupMenu();
    void setupKeys();
    void setupStatusBar();
    void setupList();
    void watchActivation();
    // The panels' text: the palette's own, or a red that reads on it once the plan no longer fits.
    void colourStatusPanels();
    bool gapBetweenSongs() const;
    // The selection as the TOC file `fileName`, or as the CUE sheet `fileName` and its
    // image; throw AppError when the disc could not be written so.
    void saveDiscToc(const QString &fileName);
    void saveDiscImage(const QString &fileName);
    // Yes when the disc fits 74 minutes as it will be written, or the user wants it all the same.
    bool confirmDiscLength(const DiscFit &fit, bool pauses);
    bool askYesNo(const QString &question);

    std::array<QLabel *, StatusPanelCount> m_panels{};
    DiscFit m_fit;
    SaveType m_saveType = TextSaveType; // the last one saved, chosen again next time
    bool m_statusWarning = false;
    bool m_activatedBefore = false;
    QPointer<QWindow> m_lastFocus;
};
