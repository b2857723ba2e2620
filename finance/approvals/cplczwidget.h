// CPLCZWidget: the batch dialog "批量操作" of the approver's work hours: a
// week of day buttons (days after today hidden), for the checked day one
// block per member whose hours still wait (CPLCZItem), "全选" with the
// count, and "通过" / "驳回" for the checked blocks.
//
// A decision sends the waiting records of the checked blocks (read from the
// records) and waits for the service: once it took them the dialog shows
// "批量审批工时成功" and closes; a refusal leaves the dialog open with the
// service's message. The dialog's destruction raises signal_close, on which
// the opening page asks for its own day again.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QMap>

class CDateSelectWidget;
class CListWidget;
class CPLCZItem;
class DeferredWork;
class QCheckBox;
class QListWidgetItem;
class QPushButton;

class CPLCZWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CPLCZWidget(QWidget *parent = nullptr);
    ~CPLCZWidget() override;

    void setTeamId(qint64 companyId);
    qint64 teamId() const { return m_teamId; }
    // "02" for the 2nd, "12" for the 12th.
    static QString dayNumberText(const QDate &day);
    // The day the checked button stands for.
    QDate selectedDay() const;

    // The parts tests look at.
    CDateSelectWidget *dateSelector() const { return m_date; }
    const QList<QPushButton *> &dayButtons() const { return m_days; }
    QCheckBox *selectAll() const { return m_selectAll; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    QList<CPLCZItem *> blocks() const;
    CPLCZItem *block(qint64 memberId) const;
    bool isWaiting() const { return !m_sent.isEmpty(); }

signals:
    void signal_close();

public slots:
    void onDateChanged();
    void onDateSelect(bool checked);
    void onResponseFindMyApproval(qint64 companyId);
    void onWFQDWidgetOpen(bool open);
    void onWFQDWidgetChecked(bool checked);
    void on_btnClose_clicked();
    void on_checkBox_stateChanged(int state);
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();
    void onUpdateRecordResult(
        const QList<qint64> &recordIds, int recordType, bool ok, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    void loadSelectedDay();
    void rebuildBlocks();
    void addBlock(qint64 key, const WorkHourRecord &record);
    void submit(int state);
    void setButtonsEnabled(bool enabled);
    void finishDecision(bool ok, const QString &message);

    qint64 m_teamId = 0;
    CDateSelectWidget *m_date;
    QList<QPushButton *> m_days;
    QCheckBox *m_selectAll;
    CListWidget *m_list;
    QPushButton *m_cancel;
    QPushButton *m_send;
    DeferredWork *m_rebuild;
    QMap<qint64, QListWidgetItem *> m_blocks;
    // The records of the decision waiting for its answer.
    QList<qint64> m_sent;
};
