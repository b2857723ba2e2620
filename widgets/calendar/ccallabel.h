// The clickable round day number of a calendar cell.
//
// A press flips the label's own selected flag, restyles it (unless locked)
// and reports the new flag; the calendar around it then decides what the
// other days look like. The label paints one of a few rounded looks: plain,
// selected (in the selection colour), marked (in a status colour) and the
// three looks of a chosen week.
#pragma once

#include <QColor>
#include <QLabel>

class CCalLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CCalLabel(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    bool isMarkedOrLocked() const { return m_marked || m_locked; }
    bool isLocked() const { return m_locked; }
    int dayNumber() const;

    void setSelected(bool selected);
    void setMarked(bool selected, const QColor &color, int kind);
    void setRadius(int radius) { m_radius = radius; }
    void setColor(const QColor &color) { m_color = color; }
    void setLocked(bool locked) { m_locked = locked; }
    void setRangeEndStyle();
    void setRangeStyle(bool inRange);

signals:
    void signal_select(bool selected);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyPlainLook(bool withBackground);
    void applyFilledLook(const QColor &color);

    bool m_selected = false;
    bool m_locked = false;
    bool m_marked = false;
    int m_radius = 15;
    QColor m_color = QColor(68, 199, 242);
};
