// CPLSPJZWidget: the batch dialog "批量操作" of the approver's claims: the
// claims of a date range still waiting for the user, all ticked when the
// first list arrives, "全选" with the count, and "通过" / "驳回" for the
// ticked ones (their relation ids in one request).
//
// The dialog's list is its own, apart from the page's. An emptied end date
// asks for nothing. A decision waits for the service: once it took it the
// dialog shows "批量审批账目成功" and closes; a refusal leaves it open with
// the service's message. Its destruction raises signal_close, on which the
// opening page asks for its own list again.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QDate>
#include <QList>
#include <QMap>

class CDateEdit;
class CListWidget;
class CPLSPJZItem;
class DeferredWork;
class QCheckBox;
class QLabel;
class QListWidgetItem;
class QPushButton;

class CPLSPJZWidget : public CUserDialog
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
    QCheckBox *selectAll() const { return m_selectAll; }
    QLabel *counter() const { return m_counter; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    QList<CPLSPJZItem *> rows() const;
    bool isWaiting() const { return !m_sent.isEmpty(); }

signals:
    void signal_close();

public slots:
    void on_btnClose_clicked();
    void onStartDateChanged(const QDate &date);
    void onEndDateChanged(const QDate &date);
    void on_checkBox_stateChanged(int state);
    void onItemChecked(bool checked);
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();
    void onResponseMySPReocrd(qlonglong companyId, int asker);
    void onTrialStateResult(
        qlonglong companyId, const QList<qint64> &ids, int tstate, bool ok, const QString &message);

private:
    void requestList();
    void rebuildList();
    void addClaimRow(const ApprovalSheetBean &claim);
    void submit(int state);
    void setButtonsEnabled(bool enabled);

    qint64 m_companyId = 0;
    bool m_selectAllOnLoad = false;
    CDateEdit *m_start;
    CDateEdit *m_end;
    QCheckBox *m_selectAll;
    QLabel *m_counter;
    CListWidget *m_list;
    QPushButton *m_cancel;
    QPushButton *m_send;
    DeferredWork *m_rebuild;
    QMap<qint64, QListWidgetItem *> m_rows;
    QList<qint64> m_sent;
};
