// CSqbxWidget: the dialog "申请报销" of a project: the project's expense
// entries not yet claimed, all ticked after every load with their sum, the
// claim approvers of the company that owns the project, and "提交", which
// sends the ticked entries as one claim. A claim the service accepted closes
// the dialog and leaves a notice; one refused because some entries were
// claimed meanwhile (417) shows that and loads the entries again; any other
// refusal shows the service's message.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <core/records/taskbo.h>
#include <finance/claims/claimentrylist.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QVariant>
#include <QVariantMap>

class CListWidget;
class CZmInfoItem;
class QHBoxLayout;
class QLabel;

class CSqbxWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kIdRole = ClaimEntryList::kIdRole;
    static constexpr int kMoneyRole = ClaimEntryList::kMoneyRole;

    explicit CSqbxWidget(QWidget *parent = nullptr);

    void setTaskId(qint64 projectId);

    // The parts tests look at.
    CZmInfoItem *header() const { return m_header; }
    CZmInfoItem *row(qint64 entryId) const;
    QList<qint64> rowIds() const;
    QString sumText() const;
    QStringList approverNames() const;
    bool emptyPageShown() const;

public slots:
    void onCheckAllStateChanged(bool checked);
    void onItemCheckStateChanged(bool checked);
    void onBtnTjClicked();
    void onResponseGetXmWbxzmList(
        qint64 projectId, bool ok, const QList<AccountRecordBean> &entries, const QString &message);
    void onResponseGetTdZmspr(qlonglong companyId);
    void onResponseUpdateZminfo(qlonglong projectId, qlonglong entryId);
    void onResponseDeleteZmjl(qlonglong projectId, qlonglong entryId);
    void onResponseSqbxXmzm(qlonglong projectId);
    void onResponseSqbxXmzmFailed(qlonglong projectId, int code, const QString &message);

private:
    void refreshEntryRows();
    void updateSelectionSum();

    qint64 m_taskId = 0;
    qint64 m_ownerId = 0;
    QList<AccountRecordBean> m_entries;
    QList<QWidget *> m_approverWidgets;
    ClaimEntryList *m_entryList;
    CZmInfoItem *m_header;
    CListWidget *m_list;
    QLabel *m_sum;
    QHBoxLayout *m_approverRow;
};
