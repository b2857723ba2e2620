// A day of an activity timeline. In a page's QListWidget each day is a
// heading row (this widget, showing the date) followed by the day's
// activities as timeline rows (CMessageWidgetItem), separate items of the
// same list. The page orders the list by the items' hidden texts (eight
// spaces and a time, drawn transparent; a heading's is the day followed by
// " 3"), so each day reads heading first, then its activities from newest to
// oldest; the group gives its rows those texts and the line segments that
// join them.
//
// A row's texts live in its list item; its widget is made only while the
// row is in view (CTimelineRowWidgets), so timelines of thousands of
// activities show at once. The group needs its list (setListWidget) before
// rows are added; without one nothing is added. The items belong to the
// list; rows the page removes or clears are dropped here too.
//
// GUI thread only.
#pragma once

#include <core/records/activityrecords.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class CMessageWidgetItem;
class QListWidget;
class QListWidgetItem;

class CMessageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMessageWidget(const QString &dayText, QWidget *parent = nullptr);

    void setListWidget(QListWidget *list);
    // False (and nothing changes) when the group already shows the record.
    bool addMessageItem(const BehSummaryBean &record);
    // A row for something created: "在 [container] 创建了 name". Not checked
    // for repeats, as creation rows carry no record id.
    void addCreateItem(const QString &createTime, qint64 creatorId, const QString &creatorName,
        const QString &containerName, const QString &createdName);
    // Orders the rows newest first and gives them their line positions.
    void sortItems();
    // Has every row fetch its avatar again (rows not in view fetch theirs
    // when they come into view); the number of rows.
    int refreshIcons();

    // The rows' list items, in the group's order.
    QList<QListWidgetItem *> rowItems() const { return m_rows; }
    // The widget of a row in view, else null.
    CMessageWidgetItem *rowWidget(QListWidgetItem *item) const;
    QString dayText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeRow(const QString &time, const QString &name, const QString &message, const QString &action,
        qint64 userId, const QString &createTime);
    void forgetRows(int first, int last);

    QString m_dayText;
    QSet<qint64> m_ids;
    QPointer<QListWidget> m_list;
    QList<QListWidgetItem *> m_rows;
};
