// A day of an activity timeline. In a page's QListWidget each day is a
// heading row (this widget, showing the date) followed by the day's
// activities as CMessageWidgetItem rows, separate items of the same list.
// The page orders the list by the items' hidden texts (eight spaces and a
// time, drawn transparent; a heading's is the day followed by " 3"), so each
// day reads heading first, then its activities from newest to oldest; the
// group gives its rows those texts and the line segments that join them.
//
// The group needs its list (setListWidget) before rows are added; without
// one nothing is added. The rows belong to the list's items once placed;
// destroying a group leaves them, and clearing the list drops them here too.
//
// GUI thread only.
#pragma once

#include <core/records/activityrecords.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class CMessageWidgetItem;
class QLabel;
class QListWidget;

class CMessageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMessageWidget(const QString &dayText, QWidget *parent = nullptr);

    void setListWidget(QListWidget *list) { m_list = list; }
    // False (and nothing changes) when the group already shows the record.
    bool addMessageItem(const BehSummaryBean &record);
    // A row for something created: "在 [container] 创建了 name". Not checked
    // for repeats, as creation rows carry no record id.
    void addCreateItem(const QString &createTime, qint64 creatorId, const QString &creatorName,
        const QString &containerName, const QString &createdName);
    // Orders the rows newest first and gives them their line positions.
    void sortItems();
    // Has every row fetch its avatar again; the number of rows.
    int refreshIcons();

    // The rows still alive (the page may have cleared its list).
    QList<CMessageWidgetItem *> rows() const;
    QString dayText() const;

private:
    void placeRow(CMessageWidgetItem *row, const QString &createTime);

    QLabel *m_date;
    QSet<qint64> m_ids;
    QListWidget *m_list = nullptr;
    QList<QPointer<CMessageWidgetItem>> m_rows;
};
