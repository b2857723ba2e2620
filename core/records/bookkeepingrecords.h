// Records of project bookkeeping and reimbursement claims: entries booked on a
// project or company with their participants and attachments, expense
// categories, the bookkeeping totals, claims with their entries, and the
// approvers of a project or company.
//
// Plain value types filled by one reader each from one JSON object of a reply
// (decoded by CJsonHelper::parseJson). A missing key reads as 0, an empty
// text, a null date or an empty list; readers append to lists, so callers
// read into a fresh record. Amounts are doubles carried as the service sends
// them, never narrowed to float. Read and cached on the GUI thread, passed
// by value (also in queued signals: see CExpenseManager).
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// The bookkeeping totals of a project or company.
struct AccountOutlineBean
{
    double expenditureCount = 0;
    double incomeCount = 0;
    double moneyCount = 0;

    void fromMap(const QVariantMap &map);
};

// One bookkeeping entry.
struct AccountRecordBean
{
    qint64 id = 0;
    qint64 taskId = 0; // the project or company the entry is booked on
    QString recordType; // "T00003" expenditure, "T00004" income, "T00005" contract
    qint64 consumptionId = 0; // its category
    double accountMoney = 0;
    QDateTime accountDate; // the booking date
    QString remarks;
    qint64 creatorId = 0;
    QDateTime createDate;
    qint64 updateId = 0; // who changed it last
    QDateTime updateDate;
    QList<qint64> participants; // person ids
    QString consumptionName;
    QString createName;
    QStringList participantNameList;
    int tstate = 0;

    void fromMap(const QVariantMap &map);
};

// One participant of an entry as the entry details list it.
struct AccountMemberBean
{
    qint64 id = 0;
    qint64 recordId = 0;
    qint64 memberId = 0;
    qint64 personId = 0;
    QString personName;

    void fromMap(const QVariantMap &map);
};

// One expense category of a project or company.
struct ConsumptionTypeBean
{
    qint64 id = 0;
    qint64 taskId = 0; // the owning project or company
    QString name;
    QString strType; // the type code of its kind
    qint64 creatorId = 0;
    QDate createDate;
    QString alias;

    void fromMap(const QVariantMap &map);
};

// The details of one entry: the entry, its participants and attachments.
struct TaskAccountBO : AccountRecordBean
{
    QList<ConsumptionTypeBean> consumptionTypeList; // never filled by a reply
    QList<AccountMemberBean> accountMemberList;
    QList<DocumentRecord> arcSummaryList; // attachments in the cloud drive

    // Reads the participants and attachments, then the entry fields from
    // "accountRecordBean".
    void fromMap(const QVariantMap &map);
};

// One row of the claim lists.
struct ApprovalSheetBean
{
    QList<qint64> personIdList; // the sheet's people
    QStringList createNameList; // their names
    QList<int> tstateList; // their states
    QString title;
    double accountMoney = 0; // the claimed sum
    qint64 approvalId = 0; // the approval sheet
    QDate createDate;
    qint64 relationId = 0;

    // False when any of the three lists is empty after reading.
    bool fromMap(const QVariantMap &map);
};

// The header of one claim.
struct TrialRecordBean
{
    qint64 id = 0;
    QString recordCode;
    qint64 creatorId = 0;
    QDate createDate;
    double accountMoney = 0;
    int tstate = 0;

    void fromMap(const QVariantMap &map);
};

// One claim with its entries.
struct TaskTrialDetailedBo
{
    QList<AccountRecordBean> accountRecordBeanList;
    TrialRecordBean approvalSheetBean;

    // Entries from "accountRecordBeanList"."list" (an element that is no
    // object gives a default entry), the header from "approvalSheetBean".
    void fromMap(const QVariantMap &map);
};

// One approver of a project or company.
struct TrialMemberBean
{
    qint64 id = 0;
    qint64 taskId = 0; // the project or company
    qint64 memberId = 0;
    int trialType = 0; // 0 work-hour approval, 1 expense-claim approval
    int tstate = 0;
    qint64 creatorId = 0;
    QDate createDate;
    qint64 personId = 0;
    QString personName;

    void fromMap(const QVariantMap &map);
};

// The approvers of a project or company and the people they were chosen from.
struct TrialMembersBean
{
    QList<TrialMemberBean> trialMemberList;
    QList<PersonBean> personBeanList;

    // Every element is read, an element that is no object as a default record.
    void fromMap(const QVariantMap &map);
};

Q_DECLARE_METATYPE(AccountRecordBean)
Q_DECLARE_METATYPE(TaskAccountBO)
Q_DECLARE_METATYPE(TaskTrialDetailedBo)
