// CPLSPJZWidget: the batch dialog "批量操作" of the approver's claims: the
// claims of a date range still waiting for the user, all ticked when the
// first list arrives, "全选" with the count, and "通过" / "驳回" for the
// ticked ones (their relation ids in one request), through the batch flow
// of CBatchApprovalDialog ("批量审批账目成功" once the service took them).
//
// The dialog's list is its own, apart from the page's. An emptied end date
// asks for nothing.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <finance/approvals/cbatchapprovaldialog.h>

#include <QDate>
#include <QList>
#include <QMap>

class CDateEdit;
class CListWidget;
class CPLSPJZItem;
class DeferredWork;
class QLabel;
class QListWidgetItem;

class CPLSPJZWidget : public CBatchApprovalDialog
{
    Q_OBJECT
public:
    // The manager's caller number of the dialog's own list.
    static constexpr int kAsker = 27105;

    explicit CPLSPJZWidget(QWidget *parent = nullptr);
    ~CPLSPJZWidget() override;

    void setDates(const QDate &start, const QDate &end);
    void loadPending(qint64 companyId);

    // The parts tests look at.
    CDateEdit *startDate() const { return m_start; }
    CDateEdit *endDate() const { return m_end; }
    QLabel *counter() const { return m_counter; }
    QList<CPLSPJZItem *> rows() const;

public slots:
    void onStartDateChanged(const QDate &date);
    void onEndDateChanged(const QDate &date);
    void onResponseMySPReocrd(qlonglong companyId, int asker);
    void onTrialStateResult(
        qlonglong companyId, const QList<qint64> &ids, int tstate, bool ok, const QString &message);

protected:
    QList<qint64> decisionIds(CBatchApprovalRow *row) const override;
    void sendDecision(const QList<qint64> &ids, int state) override;
    // The count stands in a label of its own beside "全选".
    void showChosen(const QString &text) override;
    void reloadRows() override { requestList(); }
    QString successTip() const override { return QStringLiteral("批量审批账目成功"); }

private:
    void requestList();
    void rebuildList();
    void addClaimRow(const ApprovalSheetBean &claim);

    qint64 m_companyId = 0;
    bool m_selectAllOnLoad = false;
    CDateEdit *m_start;
    CDateEdit *m_end;
    QLabel *m_counter;
    CListWidget *m_list;
    DeferredWork *m_rebuild;
    QMap<qint64, QListWidgetItem *> m_rows;
};
