// What the two strips of name buttons share (the customer groups of the
// customer profiles page, the industries of the new-company dialog): the
// flow placement of the buttons, the scroll area they sit in, and the box
// "展开"/"收起" that grows the strip from one row to several and back.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSet>

class QLabel;
class QScrollArea;
class QWidget;

// Where the flow puts buttons of these widths in a strip `available` wide:
// left to right, a new row when the next would pass the right edge (an
// over-wide button is cut to the strip and stands alone); rows start at
// `startY` and lie `itemHeight + vSpacing` apart.
struct StripPlacement
{
    QList<QPoint> positions;
    QList<int> widths;
    int x = 0; // where the flow ends
    int y = 0;

    static StripPlacement place(
        const QList<int> &widths, int available, int hSpacing, int vSpacing, int itemHeight, int startY);
};

namespace buttonstrip {

// Deletes the buttons whose id is not among `ids` and forgets them; the
// others stay as they are (with their checks).
template <class Button>
void dropButtonsNotIn(QMap<qint64, Button *> &buttons, const QSet<qint64> &ids)
{
    for (auto it = buttons.begin(); it != buttons.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = buttons.erase(it);
    }
}

// The strip's "scrollArea" without a horizontal scroll bar (the vertical one
// shows only while expanded) over its "scrollAreaWidgetContents", which is
// returned in *contents.
QScrollArea *scrollArea(QWidget *panel, QWidget **contents);

} // namespace buttonstrip

// The expand box of a strip, in its column "widget_3": a press on it fixes
// the panel's height at the expanded height, with a scroll bar when the
// rows need one, and a second press back at the collapsed height, scrolled
// to the top.
class StripExpandBox : public QObject
{
    Q_OBJECT
public:
    StripExpandBox(QWidget *panel, QScrollArea *area, int collapsedHeight, int expandedHeight,
        const QMargins &columnMargins);

    QWidget *column() const { return m_column; }
    QWidget *box() const { return m_box; }
    bool isExpanded() const;
    void toggle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_panel;
    QScrollArea *m_area;
    const int m_collapsedHeight;
    const int m_expandedHeight;
    QWidget *m_column;
    QWidget *m_box;
    QLabel *m_name;
    QLabel *m_icon;
};
