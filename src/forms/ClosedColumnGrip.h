#pragma once
// Lets the user pull open a last column that is zero pixels wide: the header's own
// grip at that edge belongs to the column before it.

#include <QObject>

class QHeaderView;

class ClosedColumnGrip final : public QObject
{
public:
    explicit ClosedColumnGrip(QHeaderView *header);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int closedSection() const; // the last section while it is zero wide, else -1
    bool onGrip(int x) const;  // x in the header's viewport

    QHeaderView *m_header;
    int m_resizing = -1; // the section being pulled open
};
