#pragma once
// Form2: the pool of candidate songs beside the selection.

#include "SongListWindow.h"
#include "SongOrder.h"

#include <chrono>
#include <optional>

class QMenu;

class TForm2 final : public SongListWindow
{
    Q_OBJECT

public:
    static constexpr int HelpContext = 120;

    explicit TForm2(const Services &services, QWidget *parent = nullptr);

    QAction *FileMenuAdd = nullptr;
    QAction *FileMenuAddSearch = nullptr;
    QAction *SortMenuByName = nullptr;
    QAction *SortMenuByTime = nullptr;
    QAction *SortMenuByPath = nullptr;
    QAction *SortMenuBySize = nullptr;
    QAction *PopupMenuAdd = nullptr;
    QAction *PopupMenuAddSearch = nullptr;
    QAction *PopupMenuPlay = nullptr;
    QAction *PopMenuEnv = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // A SongSortKey, or its negative for descending.
    int SortKey = Unsorted;

    void FileMenuAddClick();
    void FileMenuAddSearchClick();
    void ViewMenuInfoClick();
    void PopMenuEnvClick();
    void ListView1ColumnClick(int column);
    void SortMenuByXXClick(const QAction *sender);
    int ListView1Compare(const SongItem &Item1, const SongItem &Item2) const;
    // Alt+Right: the selected songs go into the selection before its current row (at its
    // end when there is none), and are selected there.
    void KeySendToSelectionClick();
    // F6: the selection's list takes the focus.
    void KeyOtherWindowClick();

    std::optional<QString> SelectSearchFolder();
    void SearchWavFiles(const QString &folder);
    // How long a search runs before its progress dialog appears.
    void setSearchDialogDelay(std::chrono::milliseconds delay) { m_searchDialogDelay = delay; }

protected:
    void listChanged(ListChange change, const SongListView *source) override;

private:
    void FormCreate();
    void setupMenus();
    void setupSortMenu(QMenu *menu);
    void setupPopupMenu();
    void setupKeys();
    void setupList();
    void sortBy(int chosen);

    SongComparison m_comparison;
    std::chrono::milliseconds m_searchDialogDelay{500};
};
