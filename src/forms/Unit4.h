/*
 * Declares a dialog that makes its child widgets once, in the constructor, and uses Services there
 * only for the shell its links need. The public pointers do not own the widgets: Qt deletes them
 * with their parents, the dialog or Panel1.
 */
#pragma once
// AboutDlg: the about box.

#include "Services.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TLinkLabel;

class TAboutDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutDlg(const Services &services, QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TLinkLabel *LinkLabel1 = nullptr;
    QLabel *Label3 = nullptr;
    TLinkLabel *LinkLabel2 = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupPanel(DesktopShell &shell);
    QLabel *addLabel(const QString &text, QPoint place);
    TLinkLabel *addLink(DesktopShell &shell, QStringView caption, QStringView address, QPoint place);
    void setupButton();
    void Button1Click();
};
