// What the bookkeeping tests start from: a small world of projects (with
// their members and owning company), bookkeeping entries, expense categories
// and reimbursement approvers, which the loopback service answers from the
// way the service does: entry lists by project, totals, single entries,
// drafts, saves and deletions, categories and approvers. The real managers
// fill their caches from it. A path listed in `refused` answers code 500
// with the message "服务拒绝"; every path no route names answers an empty
// success.
#pragma once

#include <support/service/servicefixture.h>

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>

class QWidget;

namespace financetest {

constexpr qint64 kCompany = 50000001;
constexpr qint64 kOtherCompany = 50000002;
constexpr qint64 kProject = 60000001;
constexpr qint64 kOtherProject = 60000002;

const QString kListPath = QStringLiteral("/tc/taskAccountService/listAccountRecord");
const QString kOutlinePath = QStringLiteral("/tc/taskAccountService/getAccountRecordOutline");
const QString kEntryPath = QStringLiteral("/tc/taskAccountService/getAccountRecord");
const QString kDraftPath = QStringLiteral("/tc/taskAccountService/saveTempAccountRecord");
const QString kUpdatePath = QStringLiteral("/tc/taskAccountService/updateAccountRecord");
const QString kDeletePath = QStringLiteral("/tc/taskAccountService/deleteAccountRecord");
const QString kCategoriesPath = QStringLiteral("/tc/taskAccountService/listConsumptionType");
const QString kAddCategoryPath = QStringLiteral("/tc/taskAccountService/saveConsumptionType");
const QString kRenameCategoryPath = QStringLiteral("/tc/taskAccountService/updateConsumptionTypeName");
const QString kDeleteCategoryPath = QStringLiteral("/tc/taskAccountService/deleteConsumptionType");
const QString kApproversPath = QStringLiteral("/tc/taskTeamService/listTaskTrialMember");
const QString kUploadLocalPath = QStringLiteral("/tc/taskAccountService/uploadLocalArc");
const QString kUploadOnlinePath = QStringLiteral("/tc/taskAccountService/uploadOnlineArc");
const QString kDeleteArcPath = QStringLiteral("/tc/taskAccountService/deleteItemArc");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");

struct Member
{
    qint64 memberId = 0;
    qint64 personId = 0;
    QString name;
};

struct Entry
{
    qint64 id = 0;
    qint64 projectId = kProject;
    QString recordType = QStringLiteral("T00003");
    double money = 0;
    QDateTime accountDate;
    QDateTime createDate;
    qint64 categoryId = 0;
    QString categoryName;
    QString createName = QStringLiteral("周建国");
    QStringList participantNames;
    QList<qint64> participantMemberIds;
    QString remarks;
    int tstate = 0;
    QVariantList attachments; // document maps
};

struct Category
{
    qint64 id = 0;
    qint64 projectId = kProject;
    QString name;
    QString code = QStringLiteral("T00003");
    QString alias;
};

struct State
{
    QMap<qint64, qint64> projectCompany; // project -> owning company
    QMap<qint64, QList<Member>> members; // project -> members, in project order
    QMap<qint64, Entry> entries;
    QMap<qint64, Category> categories;
    QMap<qint64, QList<Member>> approvers; // company -> approvers
    QSet<QString> refused;
    QSet<qint64> admins {servicetest::kUserId};
    qint64 nextId = 90000001;
};

class FinanceWorld
{
public:
    FinanceWorld();

    void addProject(qint64 projectId, qint64 companyId, const QList<Member> &members);
    Entry &addEntry(qint64 id, const QDate &day, double money, const QString &code = QStringLiteral("T00003"),
        int createMinute = 0);
    Category &addCategory(qint64 id, const QString &name, const QString &code = QStringLiteral("T00003"),
        const QString &alias = QString(), qint64 projectId = kProject);
    void addApprover(qint64 companyId, const Member &approver);

    // Starts the service (resetting everything) and installs the routes.
    bool start(servicetest::ServiceFixture &service);
    // Puts the project into the project cache through its detail answer.
    bool cacheProject(qint64 projectId);

    QVariantMap entryMap(const Entry &entry) const;
    State &state() { return *m_state; }

private:
    std::shared_ptr<State> m_state;
};

// The full entry answer ("accountRecordBean", members, attachments).
QVariantMap fullEntry(const State &state, const Entry &entry);
// The ids of a JSON list of ids (numbers or decimal texts).
QList<qint64> idsOf(const QVariant &list);
// The text of the tip shown now; empty when none.
QString currentTip();
// Every label text a window shows, joined by "|": a notice's title and message.
QString shownTexts(QWidget *window);

} // namespace financetest
