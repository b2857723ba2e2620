// The row widgets of an activity timeline's list, made only for the rows in
// view and a few around them, so that a timeline of thousands of activities
// shows at once. Widgets that leave the view are kept and refilled for the
// timeline rows that come into it: they are children of the list's viewport
// placed where an item widget would sit, not the list's item widgets (each
// item widget given costs the view a layout of every row). A timeline row is
// a CTimelineItem that carries its texts (CMessageWidget makes it); other
// items (the day headings) keep the widgets the page set. One per list, made
// on first use (of).
//
// GUI thread only.
#pragma once

#include <QListWidgetItem>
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

// An item of an activity timeline's list: a day heading (whose widget the
// page sets) or an activity row, whose texts it keeps and answers as the
// roles of CTimelineRowWidgets (an item's own data is a list searched and
// grown role by role). The items sort by their hidden texts: spaces, then a
// day or a time as "yyyy-MM-dd hh:mm:ss" (a heading's day is followed by
// " 3", after every hour of its day), whose characters order alike in every
// locale, so that two timeline items compare as they are rather than
// through the locale's collation.
class CTimelineItem : public QListWidgetItem
{
public:
    static constexpr int kType = QListWidgetItem::UserType + 40;

    struct Row
    {
        QString time;
        QString name;
        QString message;
        QString action;
        qint64 userId = 0;
    };

    // A day heading.
    explicit CTimelineItem(const QString &sortText);
    // An activity row.
    CTimelineItem(const QString &sortText, const Row &row);

    QVariant data(int role) const override;
    bool operator<(const QListWidgetItem &other) const override;

private:
    QString m_sortText;
    Row m_row;
    bool m_isRow = false;
};
