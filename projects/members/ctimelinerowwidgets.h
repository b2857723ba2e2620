// The row widgets of an activity timeline's list, made only for the rows in
// view and a few around them, so that a timeline of thousands of activities
// shows at once. Widgets that leave the view are kept and refilled for the
// timeline rows that come into it: they are children of the list's viewport
// placed where an item widget would sit, not the list's item widgets (each
// item widget given costs the view a layout of every row). A timeline row is
// a list item that carries its texts in item data (CMessageWidget puts them
// there); other items (the day headings) keep the widgets the page set. One
// per list, made on first use (of).
//
// GUI thread only.
#pragma once

#include <QObject>

class CMessageWidgetItem;
class LazyRowWidgets;
class QListWidget;
class QListWidgetItem;

class CTimelineRowWidgets : public QObject
{
    Q_OBJECT
public:
    // Item data of a timeline row.
    enum Role {
        TimeRole = Qt::UserRole + 40,
        NameRole,
        MessageRole,
        ActionRole,
        UserRole,
        PositionRole,
    };

    static CTimelineRowWidgets *of(QListWidget *list);

    // Makes the widgets of the rows in view at the next turn of the event loop.
    void refreshSoon();
    void refresh();
    // The row's widget when one is made, else null.
    CMessageWidgetItem *widget(QListWidgetItem *item) const;
    int madeCount() const;

private:
    explicit CTimelineRowWidgets(QListWidget *list);
    void forgetRows(int first, int last);

    QListWidget *m_list;
    LazyRowWidgets *m_rows;
};
