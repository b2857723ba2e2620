// The tab "账目统计" of the project overview dialog: the project's
// bookkeeping entries under a column header and three money totals below
// (expenditure, income, contract amount). A click on an entry opens it in
// the entry window, editable.
//
// It asks once, when given the project; both answers fill the tab whenever
// they arrive, the rows once the tab is shown. A later list answer replaces
// the rows of an earlier one, and answers about another project leave the
// tab as it is. The rows are painted in the entry rows' look
// (EntryRowDelegate), not made of widgets, so a long list costs little.
//
// The company's overview dialog hosts the tab; it joins the dialog through
// the workspace's page table (key "CZMTJWidget", company/teampages), so the
// bookkeeping library never links the company library.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QHash>
#include <QList>

class CListWidget;
class CZmInfoItem;
class DeferredWork;
class EntryRowDelegate;
class QLabel;
class QListWidgetItem;

class CZMTJWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kProjectRole = Qt::UserRole + 1;
    static constexpr int kEntryRole = Qt::UserRole + 8;
    static constexpr int kRowHeight = 50;

    explicit CZMTJWidget(QWidget *parent = nullptr);

    // Invokable: the overview dialog reaches the tab through the page table.
    Q_INVOKABLE void setProjectId(qint64 projectId);
    qint64 projectId() const { return m_projectId; }

    CListWidget *list() const { return m_list; }
    CZmInfoItem *header() const { return m_header; }
    QLabel *expenditureLabel() const { return m_expenditure; }
    QLabel *incomeLabel() const { return m_income; }
    QLabel *contractLabel() const { return m_contract; }
    EntryRowDelegate *rowDelegate() const { return m_delegate; }
    // The entry a list row shows.
    AccountRecordBean rowEntry(int row) const;
    // A list answer waits for the tab to be shown.
    bool rebuildPending() const;

public slots:
    void onResponseAccountList(qlonglong projectId);
    void onResponseAccountOutline(qlonglong projectId);
    void on_listWidget_itemClicked(QListWidgetItem *item);

private:
    void rebuild();
    // The entry of an id among the rows, or null.
    const AccountRecordBean *entryOf(qint64 id) const;

    qint64 m_projectId = 0;
    // The last answer's entries as the manager handed them over (shared with
    // it, never copied), and where each id is among them: the rows then
    // touch no entry's texts until they are painted.
    QList<AccountRecordBean> m_entries;
    QHash<qint64, int> m_entryAt;
    CZmInfoItem *m_header;
    CListWidget *m_list;
    EntryRowDelegate *m_delegate;
    DeferredWork *m_rebuild;
    QLabel *m_expenditure;
    QLabel *m_income;
    QLabel *m_contract;
};
