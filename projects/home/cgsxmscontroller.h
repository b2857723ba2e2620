// CGsXmsController: fills the top level of the project tree with one row per
// company whose projects the projects manager holds, plus the personal
// projects row (id 1), and lets each company row fill itself. It sends no
// request; it only reads the managers' caches.
//
// A rebuild lets events run while it adds rows, so a newer rebuild can start,
// or the controller can be destroyed, in the middle of one: the older one
// stops at its next check (RowRebuild).
//
// GUI thread only. It has no Qt parent; the projects list frame deletes it.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;
struct TaskBo;

class CGsXmsController : public QObject
{
    Q_OBJECT
public:
    // The argument is not used: the controller has no Qt parent.
    explicit CGsXmsController(QObject *parent = nullptr);

    void setTree(QTreeWidget *tree);
    // 0: every company and the personal row; 1: the personal row only; any
    // other id: that company only. Used by the next reload.
    void setCompanyId(qint64 companyId) { m_companyId = companyId; }
    qint64 companyId() const { return m_companyId; }
    void reload();
    // Sets the generation to 0; a running rebuild goes on.
    void resetPage(int state);
    int generation() const { return m_generation; }

private:
    // False when the rebuild must stop.
    bool refreshCompanies();
    void refreshPersonalRow();
    // False when the rebuild must stop.
    bool showCompany(const TaskBo &record, bool *added);
    void removeRow(qint64 id);

    QPointer<QTreeWidget> m_tree;
    QMap<qint64, QTreeWidgetItem *> m_rows;
    qint64 m_companyId = 0;
    int m_generation = 0;
};
