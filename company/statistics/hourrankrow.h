// What the rows of the company's work-hour rankings share: the row's frame
// (styled by the list's sheet under the frame's name), the hour bar after
// the row's own columns, as long as the row's hours against the largest of
// the list and coloured by the row's place in it, laid out again whenever the
// row or the largest hours change. A row adds its columns to row() before
// addBar() and says its hours (hours()); it calls updateBar() when they
// change.
//
// GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

class HourBar;
class QHBoxLayout;
class QLabel;

class HourRankRow : public QWidget
{
    Q_OBJECT
public:
    ~HourRankRow() override;

    // The largest hours of the list; a negative maximum (none yet) leaves
    // the bar as it is.
    void setMaxHours(float maximum);
    float maxHours() const { return m_maximum; }
    // The 1-based place of the row in its list.
    void setRank(int position);
    // Lays the bar out again in the row's width less the reserved room.
    void updateBar();

    QWidget *bar() const;
    QLabel *barLabel() const;
    // Null for a row whose hours always show inside the bar.
    QLabel *besideLabel() const;

protected:
    // `frameName` names the row's frame for the list's sheet; the row's
    // width less `reserved` is the room of a full bar.
    HourRankRow(QWidget *parent, const QString &frameName, int reserved);

    QWidget *frame() const { return m_frame; }
    QHBoxLayout *row() const { return m_row; }
    // Adds the bar (and, with `beside`, the hours' label beside it) after
    // the columns added so far, then a stretch. Without `styled` the labels
    // take their looks from the list's sheet.
    void addBar(bool beside, bool styled);
    virtual float hours() const = 0;

    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_frame;
    QHBoxLayout *m_row;
    std::unique_ptr<HourBar> m_bar;
    float m_maximum = -1;
    const int m_reserved;
};
