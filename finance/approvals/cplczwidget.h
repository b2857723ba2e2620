// CPLCZWidget: the batch dialog "批量操作" of the approver's work hours: a
// week of day buttons (days after today hidden), for the checked day one
// block per member whose hours still wait (CPLCZItem), "全选" with the
// count, and "通过" / "驳回" for the checked blocks.
//
// A decision sends the waiting records of the checked blocks (read from the
// records) through the batch flow of CBatchApprovalDialog: "批量审批工时成功"
// once the service took them; a refusal, or no answer ("网络异常，审批未完成"),
// leaves the dialog open and asks for the day again.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>
#include <finance/approvals/cbatchapprovaldialog.h>

#include <QList>
#include <QMap>

class CDateSelectWidget;
class CListWidget;
class CPLCZItem;
class DeferredWork;
class QListWidgetItem;
class QPushButton;

class CPLCZWidget : public CBatchApprovalDialog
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
    QList<CPLCZItem *> blocks() const;
    CPLCZItem *block(qint64 memberId) const;

public slots:
    void onDateChanged();
    void onDateSelect(bool checked);
    void onResponseFindMyApproval(qint64 companyId);
    void onWFQDWidgetOpen(bool open);
    void onUpdateRecordResult(
        const QList<qint64> &recordIds, int recordType, bool ok, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);

protected:
    QList<qint64> decisionIds(CBatchApprovalRow *row) const override;
    void sendDecision(const QList<qint64> &ids, int state) override;
    // The count stands in "全选"'s own text.
    void showChosen(const QString &text) override;
    void reloadRows() override { loadSelectedDay(); }
    QString successTip() const override { return QStringLiteral("批量审批工时成功"); }
    // Ticked blocks whose records were all decided meanwhile: nothing is left to do.
    void decideNothing() override { close(); }

private:
    void loadSelectedDay();
    void rebuildBlocks();
    void addBlock(qint64 key, const WorkHourRecord &record);

    qint64 m_teamId = 0;
    CDateSelectWidget *m_date;
    QList<QPushButton *> m_days;
    CListWidget *m_list;
    DeferredWork *m_rebuild;
    QMap<qint64, QListWidgetItem *> m_blocks;
};
