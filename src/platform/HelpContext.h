#pragma once
// Help context numbers of windows and controls, and the F1 key that shows their topics.

#include <QObject>

class HelpEngine;
class QWidget;

void SetHelpContext(QWidget *widget, int context);
// The context of the widget, or else of the nearest parent within its window; 0 for none.
int HelpContextOf(const QWidget *widget);

// Installed on the application: F1 in any window asks the help engine for the topic of
// the focused control's context.
class HelpKeyFilter final : public QObject
{
    Q_OBJECT

public:
    HelpKeyFilter(HelpEngine &help, QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpEngine &m_help;
};
