// The horizontal hour bar of the work-hour rows: a coloured bar whose length
// is the row's hours against the largest of its list, with the hours as
// "%1小时" inside it, or beside it when the bar is too short to hold them.
// The rows of a list are coloured by their 1-based position modulo 3.
//
// GUI thread only.
#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

class HourBar
{
public:
    // Below this width the hours go beside the bar.
    static constexpr int kInsideMinimum = 70;

    // n % 3 == 1 "#45a8cc", 2 "#2e64a0", 0 "#9fd6cc".
    static QString rankColor(int n);
    // hours / maximum of the room, truncated, never negative; 0 for a maximum of 0.
    static int width(float hours, float maximum, int room);

    // The looks of the two labels, for the style sheet of a list whose rows
    // do not style their bars themselves.
    static QString labelRules();

    // Adds the bar "timewidget" with its label "timelabel" to `row`, and,
    // with `beside`, the label "timeexlabel" after it (hidden). Without
    // `styled` the labels take their looks from an ancestor's sheet.
    HourBar(QWidget *parent, QBoxLayout *row, bool beside, bool styled = true);

    // Lays the bar out in `room` pixels; a negative maximum (nothing
    // applied yet) changes nothing. Without the beside label the hours
    // always show inside the bar.
    void show(float hours, float maximum, int room);
    void setRank(int n);

    QWidget *bar() const { return m_bar; }
    QLabel *inner() const { return m_inner; }
    QLabel *beside() const { return m_beside; }

private:
    QWidget *m_bar;
    QLabel *m_inner;
    QLabel *m_beside = nullptr;
};
