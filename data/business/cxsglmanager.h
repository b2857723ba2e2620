// CXsglManager: the sales management data of a company.
//
// It sends the requests of the service's "saleService" paths: the customer
// pools (one customer list in several states, paged), the user's sales role
// with the tabs it may see, the pickers of the sales dialogs (responsible
// persons, customer creators, departments with their members), the customer
// labels, one customer's full record, a customer's follow-up records and the
// number of sales items awaiting approval per company. Answers of these reads
// land in caches; the manager's signals say which cache changed and the pages
// read it through the accessors. The change requests (customers, assignment,
// the public pool, approvals, deals, department managers, call tags, the
// Excel import) change no cache: each answer becomes one signal (or none).
// The statistics answers are decoded here and handed, with the query they
// answer, to the pages through typed signals; nothing of them is cached.
//
// It also keeps, per paged sales table (an opaque int kind: 0 pools and
// channel details, 1 not closed, 2 closed, 3 pending approvals, -1 public
// pool), the rows the user has checked.
//
// GUI thread only: created on first use there (no lock) and never destroyed;
// requests are issued there and the web service's answers arrive there as
// queued signals. No member is locked. Accessors returning references hand
// out the live members, so a later answer changes what the caller sees.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/salepagerecords.h>
#include <core/records/salesrecords.h>
#include <data/idataprovider.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class CXsglManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    static CXsglManager *instance();

    // IDataProvider: the manager offers no picker rows.
    void fillItem(qint64 id, QVariantMap &item) override;
    void appendItems(QVariantList &items) override;

    // Read requests; each answer fills a cache and emits its signal.
    // Optional keys are sent only when set: searchStr and labelcode when not
    // empty, state and memberId when not 0, each date when valid, start and
    // pageSize unless both are 0.
    void requestListCustomer(qint64 taskId, const QDate &startDate, const QDate &endDate, int start,
        int pageSize, const QString &labelcode, const QString &searchStr, int state, qint64 memberId);
    void requestListTab(qint64 taskId, int codeType);
    void requestListCustomerMember(qint64 taskId, int state, const QString &searchStr);
    void requestListCustomerCreator(qint64 taskId, const QString &name);
    void requestListDepartment(qint64 taskId, int isGetMemberList);
    void requestListCustomerLabel();
    // taskId 0 asks for the counts of every company.
    void requestListApprovalRecord(qint64 taskId);
    void requestGetCustomerInfo(qint64 taskId, qint64 id, int state);
    void requestListSaleProcess(qint64 customerId);

    // Change requests (cxsglactions.cpp). The signal of each carries the
    // company task id of the request.
    void requestAddCustomer(const QVariantMap &customer);
    void requestUpdateCustomer(const QVariantMap &customer);
    void requestAllotCustomer(qint64 taskId, const QList<SaleAssignItem> &items);
    void requestInDiscs(qint64 taskId, const QList<qint64> &customerIds);
    void requestPutDiscs(qint64 taskId, const QList<qint64> &customerIds);
    // Ids 0 are left out of the body.
    void requestApprovalCustomer(qint64 taskId, int approvalType, const QList<qint64> &ids);
    // The amounts travel as texts with two decimals.
    void requestAddCustomerOrder(const SaleOrderBean &order);
    void requestEditDepartmentManager(qint64 taskId, const QList<SaleAssignItem> &entries);
    void requestEditCustomerCallTag(qint64 taskId, int callTag);
    // The sheet at `path` sent for import; `guid`, the import dialog's key, is
    // handed back in the upload's reply tag. isContinue and isCover go only
    // when not 0.
    void requestReadExcelFile(
        qint64 taskId, const QString &path, const QString &guid, int isContinue, int isCover);

    // Statistics requests (cxsglstatistics.cpp), answered by the statistics
    // signals below. Every answer carries the request's parameter map, so a
    // page can tell the answer of its latest request. The period goes out as "year", then
    // "month" only with a year, then "day" only with both; "start" and
    // "pageSize" go unless both are 0.
    void requestListWorkStatistics(
        qint64 taskId, qint64 departmentId, int start, int pageSize, int year, int month, int day);
    void requestListChannelStatistics(qint64 taskId, int start, int pageSize, int year, int month, int day);
    void requestGetChannelStatisticsOutLine(qint64 taskId, int year, int month, int day);
    void requestListCreatorStatistics(
        qint64 taskId, qint64 creator, int start, int pageSize, int year, int month, int day);
    void requestListStatisticsCustomer(qint64 taskId, const QString &channel, const QString &labelcode,
        int start, int pageSize, int year, int month, int day);
    void requestListWorkStatisticsCustomer(qint64 taskId, qint64 memberId, const QString &channel,
        const QString &labelcode, int start, int pageSize, int year, int month, int day);
    void requestListStatisticsCreatorCustomer(qint64 taskId, qint64 creator, const QString &channel,
        const QString &labelcode, int start, int pageSize, int year, int month, int day);

    // Caches.
    const SaleCustomerPage &customerPage() const { return m_customerPage; }
    const SaleRoleBean &saleRole() const { return m_saleRole; }
    const QList<SaleMemberItem> &responsiblePersons() const { return m_responsiblePersons; }
    // The creators of the latest answer (whatever company it was for), and
    // the creators of one company: a page fills its box only from its own.
    const QList<SaleMemberItem> &customerCreators() const { return m_customerCreators; }
    QList<SaleMemberItem> customerCreators(qint64 taskId) const { return m_creatorsByCompany.value(taskId); }
    QList<SaleDepartmentBean> departments(qint64 taskId) const { return m_departments.value(taskId); }
    QList<SaleLabelBean> customerLabels() const { return m_customerLabels; }
    bool customerInfo(qint64 id, SaleCustomerBean &out) const;
    QList<BehSummaryBean> saleProcesses(qint64 customerId) const { return m_saleProcesses.value(customerId); }
    // A company's count (0 when not cached), or with taskId 0 the sum of all.
    int pendingApprovalCount(qint64 taskId) const;

    // Checked rows of the paged tables, by table kind and customer id.
    QMap<qint64, SaleCustomerBean> &checkedCustomers(int kind);
    void setCustomerChecked(int kind, const SaleCustomerBean &row);
    void setCustomerUnchecked(int kind, qint64 id);
    void clearCheckedCustomers(int kind);

    // Drops every cache: the state right after creation. The program never
    // calls it (a new login restarts the program); tests start each case
    // from it.
    void resetForTesting();

signals:
    void signal_departments(qlonglong id);
    void signal_getxszykhxxlist(qlonglong taskId, int state);
    void signal_getxsglrole(qlonglong taskId, const QString &codeType);
    void signal_getxsglzrrlist(qlonglong taskId, const QString &searchStr);
    void signal_getxsglkhcjrlist(qlonglong taskId);
    void signal_uploadExcel(qlonglong id, const QVariantMap &dataMap);
    // The progress of a sheet on its way (requestReadExcelFile's guid), and
    // its end without an answer (the file could not be read or changed).
    void signal_excelUploadProgress(const QString &guid, qlonglong bytesSent, qlonglong bytesTotal);
    void signal_excelUploadFailed(const QString &guid);
    void signal_creatCustomer(qlonglong id);
    void signal_updateCustomer(qlonglong id);
    void signal_errorRequest(const QString &err);
    void signal_customerInfo(qlonglong taskId, qlonglong id);
    void signal_addCustomerOrder(qlonglong id);
    void signal_customerInDiscs(qlonglong id);
    void signal_customerPutDiscs(qlonglong id);
    void signal_approvalCustomer(qlonglong id);
    void signal_allotCustomer(qlonglong id);
    // A refused deal or assignment, with the service's "message", so that
    // the dialog that waits for it can keep what the user entered.
    void signal_addCustomerOrderFailed(qlonglong id, const QString &message);
    void signal_allotCustomerFailed(qlonglong id, const QString &message);
    void signal_customerInDiscsFailed(qlonglong id, const QString &message);
    void signal_customerPutDiscsFailed(qlonglong id, const QString &message);
    void signal_approvalCustomerFailed(qlonglong id, const QString &message);
    // The department heads were stored, or refused with the service's message.
    void signal_editDepartmentManager(qlonglong id);
    void signal_editDepartmentManagerFailed(qlonglong id, const QString &message);
    // The latest customer-list request of a state was refused or got no
    // answer; the table that waits for it ends its wait. An answer to an
    // older request of the same state is dropped without a signal, so a
    // slow reply never replaces the rows of a newer one.
    void signal_getxszykhxxlistFailed(qlonglong taskId, int state, const QString &message);
    // Failures of requests that got no answer at all (network, time-out).
    void signal_request_failed(int type, const QVariant &tag, int code);
    void signal_listCustomerLabel();
    void signal_listSaleProcess(qlonglong customerId);
    void signal_getxsgldspcountlist(qlonglong taskId);
    void signal_response_bjqxkhgjjl(qlonglong taskId);
    // The statistics answers: the query they answer, ok false for a refusal
    // (with the service's text, empty when it gave none) or an answer
    // without its data (with a text saying so); one page of rows and the
    // number of rows in all.
    void signal_workStatistics(const QVariant &query, bool ok, const QList<ChannelStatBean> &rows, int count,
        const QString &message);
    void signal_channelStatistics(const QVariant &query, bool ok, const QList<ChannelStatBean> &rows,
        int count, const QString &message);
    void signal_sourceStatistics(const QVariant &query, bool ok, const QList<CustomerSourceStatBean> &rows,
        int count, const QString &message);
    // The totals of the channel statistics.
    void signal_channelOutline(
        const QVariant &query, bool ok, const ChannelStatBean &outline, const QString &message);
    // The customers behind one statistics row, of any of the three lists.
    void signal_statisticsCustomers(
        const QVariant &query, bool ok, const SaleCustomerPage &page, const QString &message);

protected slots:
    void onResponseListDepartment(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditDepartManager(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUploadExcel(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXszyKhxxList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetCustomerInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAddCustomerOrder(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCustomerInDiscs(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCustomerPutDiscs(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseApprovalCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseListCustomerLabel(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseListSaleProcess(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAllotCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCreatCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXsglRole(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXsglZrrList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXsglKhcjrList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXsglDspCountList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseBjqxKhGjjl(const QVariant &tag, const QVariantMap &dataMap);
    void onCustomerListFailed(int type, const QVariant &tag, int code);
    void onUploadProgress(const QVariant &tag, qlonglong bytesSent, qlonglong bytesTotal);
    void onUploadFailed(const QVariant &tag);
    void onResponseWorkStatistics(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseChannelStatistics(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSourceStatistics(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseChannelOutline(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseStatisticsCustomers(const QVariant &tag, const QVariantMap &dataMap);

private:
    CXsglManager();
    void connectSignals();
    void connectStatistics();
    // False for the answer of a customer-list request that a newer request
    // of the same state has overtaken.
    bool isLatestListAnswer(const QVariant &tag) const;
    // Adds the period and paging keys of the statistics requests.
    static void addPeriodAndPaging(
        QVariantMap &headers, bool paging, int start, int pageSize, int year, int month, int day);

    // The guids of the sheets sent and not answered yet.
    QSet<QString> m_excelUploads;
    QMap<qint64, QList<SaleDepartmentBean>> m_departments;
    SaleCustomerPage m_customerPage;
    SaleRoleBean m_saleRole;
    QList<SaleMemberItem> m_responsiblePersons;
    QList<SaleMemberItem> m_customerCreators;
    QMap<qint64, QList<SaleMemberItem>> m_creatorsByCompany;
    QMap<qint64, SaleCustomerBean> m_customerInfos;
    QMap<qint64, QList<BehSummaryBean>> m_saleProcesses;
    QList<SaleLabelBean> m_customerLabels;
    QMap<int, QMap<qint64, SaleCustomerBean>> m_checkedCustomers;
    quint64 m_listSerial = 0; // numbers the customer-list requests
    QMap<int, quint64> m_latestListSerial; // by state: the request whose answer counts
    QMap<qint64, SaleCustomerBean> m_noCheckedCustomers; // handed out for kinds without an entry
    QMap<qint64, int> m_pendingApprovalCounts;
};
