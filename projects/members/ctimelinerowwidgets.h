// The row widgets of an activity timeline's list, made only for the rows in
// view and a few around them and released again once far out of view, so
// that a timeline of thousands of activities shows at once. A timeline row
// is a list item that carries its texts in item data (CMessageWidget puts
// them there); other items (the day headings) keep the widgets the page set.
// One per list, made on first use (of).
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QSet>

class CMessageWidgetItem;
class QListWidget;
class QListWidgetItem;
class QTimer;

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
    static constexpr int kAroundRows = 5;
    static constexpr int kKeepPixels = 2000;

    static CTimelineRowWidgets *of(QListWidget *list);

    // Makes the widgets of the rows in view at the next turn of the event loop.
    void refreshSoon();
    void refresh();
    // The row's widget when one is made, else null.
    CMessageWidgetItem *widget(QListWidgetItem *item) const;
    int madeCount() const { return m_made.size(); }

private:
    explicit CTimelineRowWidgets(QListWidget *list);
    void forgetRows(int first, int last);

    QListWidget *m_list;
    QTimer *m_timer;
    QSet<QListWidgetItem *> m_made;
};
