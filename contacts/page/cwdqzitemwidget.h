// The single row under "我的群组" in the address book: "我的群组" with the
// number of the user's discussion groups and companies; it expands like a
// contact-group row and keeps one CQzItemWidget child row per group, newest
// activity first, in step with CChatGroupManager and CTeamManager. Replies of
// those managers refresh it 50 ms after its next paint while it shows.
//
// Building many rows lets the event loop run after each new row (user input
// excluded); the loop stops when this row or its tree was destroyed
// meanwhile.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/lists/iselectableitem.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

class CContactsTreeWidget;
class QLabel;
class QTimer;
class QTreeWidgetItem;
struct BehSummaryBean;

class CWdqzItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kRefreshDelayMs = 50;

    explicit CWdqzItemWidget(QWidget *parent = nullptr);
    ~CWdqzItemWidget() override;

    void setTree(CContactsTreeWidget *tree, QTreeWidgetItem *item);
    void refresh();
    QString nameText() const;
    int groupRowCount() const { return m_rows.size(); }
    QTreeWidgetItem *groupRow(qint64 groupId) const { return m_rows.value(groupId); }

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override { return true; }

public slots:
    void onResponseGetQzs();
    void onResponseTcqz(qint64 id, const QString &text);
    void onTimer();
    void onResponseSyncProject(const BehSummaryBean &bean);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void syncGroupRows(const QMap<qint64, TaskBo> &groups, const QMap<qint64, TaskBo> &companies);
    void addGroupRow(const TaskBo &group);

    QWidget *m_frame;
    QLabel *m_arrow;
    QLabel *m_name;
    QTimer *m_refreshTimer;
    QPointer<CContactsTreeWidget> m_tree;
    QTreeWidgetItem *m_item = nullptr;
    QMap<qint64, QTreeWidgetItem *> m_rows;
    bool m_expanded = false;
    bool m_selected = false;
    bool m_refreshPending = false;
    bool m_building = false;
    QString m_nameStyle;
};
