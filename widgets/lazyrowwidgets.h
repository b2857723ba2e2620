// Row widgets of a QListWidget made only for the rows in view and a few
// around them, and released again once they are far out of view, so that a
// list of many rows stays fast. The rows are all of one height, or (second
// constructor) each of its item's size hint. The list scrolls per pixel; the
// factory builds the widget of a row from the row's item data.
// The loading row of a paging CListWidget keeps the widget the list gives
// it (and, in a list of one row height, that height: the view takes the
// last row as the sample of every row's height).
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QWidget;

class LazyRowWidgets : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(QListWidgetItem *item)>;

    // Rows made beyond the view on each side, and the distance (in rows) at
    // which a made widget is released.
    static constexpr int kAround = 5;
    static constexpr int kKeep = 30;

    LazyRowWidgets(QListWidget *list, int rowHeight, Factory factory);
    // Rows of differing heights (their items' size hints).
    LazyRowWidgets(QListWidget *list, Factory factory);

    // Makes the widgets of the rows now in view; call after rows changed.
    void refresh();
    // Forgets a row that is about to be deleted (its widget goes with it).
    void forget(QListWidgetItem *item);
    // The list was emptied; its row widgets went with the rows.
    void forgetAll() { m_made.clear(); }
    // Gives back every made widget (refresh makes those in view again): a
    // list without row widgets takes many insertions without a layout each.
    void releaseAll();
    // The row's widget when one is made, else null.
    QWidget *widget(QListWidgetItem *item) const;
    // The rows that have a widget now, in no order.
    QList<QListWidgetItem *> madeItems() const { return m_made.keys(); }
    int madeCount() const { return m_made.size(); }

private:
    // The rows in view: [first, last].
    void shownRows(int &first, int &last) const;
    // Takes the row's widget off the row (hidden until the view deletes it).
    void release(QListWidgetItem *item, QWidget *widget);

    QListWidget *m_list;
    const int m_rowHeight;
    Factory m_factory;
    QHash<QListWidgetItem *, QWidget *> m_made;
};
