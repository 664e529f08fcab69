#pragma once
// TLinkLabel: a label that behaves like a hyperlink and opens its address on the desktop.

#include <QColor>
#include <QLabel>

class DesktopShell;

class TLinkLabel final : public QLabel
{
    Q_OBJECT

public:
    // What ExecuteLinkLabel returns.
    static constexpr int LinkNotOpened = 0;
    static constexpr int LinkOpened = 1;

    explicit TLinkLabel(DesktopShell &shell, QWidget *parent = nullptr);

    QColor ActionColor = Qt::red;  // while the address is being opened
    QColor ActiveColor = Qt::cyan; // while the pointer is over the label

    const QString &LinkAddress() const { return m_linkAddress; }
    void SetLinkAddress(const QString &value);

    // The colour asked for. It is drawn as it is wherever it reads on the label's
    // background; otherwise the resting blue gives way to the palette's link colour, and
    // any colour is lightened until it reads on a dark background.
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);

    int ExecuteLinkLabel(const QString &address);
    int Execute();
    void Click();

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showColorNow(const QColor &color);
    // Puts the colour fontColor() stands for into the palette; again when the palette changes.
    void applyFontColor();
    QColor readable(const QColor &color) const;

    DesktopShell &m_shell;
    QString m_linkAddress;
    QColor m_fontColor;
    QColor m_savedColor; // the colour in force when the pointer entered
    bool m_hovered = false;
    bool m_pressed = false;
};
