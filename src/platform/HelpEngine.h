#pragma once
// What the windows ask of the help system: the file to use and the topic to show.

#include <QString>

class HelpEngine
{
public:
    virtual ~HelpEngine() = default;
    virtual void setHelpFile(const QString &path) = 0;
    virtual void showContents() = 0;           // the contents page
    virtual void showFinder() = 0;             // the topic finder
    virtual void showContext(int context) = 0; // the topic of a help context number
};

// The help file of an executable: its path with the extension replaced by ".HLP".
QString HelpFilePath(const QString &executable);
