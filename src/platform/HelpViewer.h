#pragma once
// The program's help engine: shows the help file's topics in one window of its own.

#include "HelpEngine.h"

#include <QPointer>

#include <functional>
#include <optional>

class HelpBook;
class HelpWindow;

class HelpViewer final : public HelpEngine
{
public:
    // Receives the message about a help file that cannot be read; by default a message box.
    using Report = std::function<void(const QString &message)>;

    explicit HelpViewer(Report report = {});
    ~HelpViewer() override;
    HelpViewer(const HelpViewer &) = delete;
    HelpViewer &operator=(const HelpViewer &) = delete;

    void setHelpFile(const QString &path) override;
    void showContents() override;
    void showFinder() override;
    void showContext(int context) override;

    // The reused window; null until help was first shown.
    HelpWindow *window() const;

private:
    HelpWindow *prepare(const HelpBook &book);
    std::optional<HelpBook> readBook();

    QString m_path;
    Report m_report;
    QPointer<HelpWindow> m_window;
};
