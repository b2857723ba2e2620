// CCrmManager: the customer profiles of a company and the shared reference
// lists of the profile forms.
//
// It sends the requests of the service's "taskCRMService" and "SystemService"
// paths: a company's industries (the pages call them groups) and customers,
// one customer's full profile, countries, provinces with their cities and the
// typed dictionaries. Answers land in five caches (industries and customers
// per company, countries, provinces, dictionaries per type code), which the
// add, change and delete answers patch; the signals say which cache changed
// and the pages read the accessors. The change log of a customer and the
// departments of a customer's visibility scope are only sent from here; the
// dialogs that asked handle their answers.
//
// A cache is replaced only by a successful answer, and only for the company
// (or dictionary type) that answer is about: a failed or missing answer
// leaves what the page shows in place. A customer page asked before a
// customer was saved or deleted and answered after it keeps that customer
// as the cache holds it (changeorder.h).
//
// GUI thread only: created on first use there (no lock) and never destroyed;
// requests are issued there and the web service's answers arrive there as
// queued signals. No member is locked. Accessors hand out copies.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/customerrecords.h>
#include <core/records/statisticsrecords.h>
#include <data/changeorder.h>
#include <data/idataprovider.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class CCrmManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    static CCrmManager *instance();

    // IDataProvider: the manager offers no picker rows.
    void fillItem(qint64 id, QVariantMap &item) override;
    void appendItems(QVariantList &items) override;

    // A company's new industry group; the body {"resourceId", "name"}.
    void requestAddIndustry(qint64 taskId, const QString &name);
    void requestDelIndustryById(qint64 taskId, qint64 industryId);
    void requestUpdateIndustryName(qint64 taskId, qint64 industryId, const QString &name);
    // form: the profile dialog's map of customer keys, with "taskId" (and
    // "id" for an update). Both answers reload the company's customers and
    // industries. The returned ticket names the request in the answer
    // signals (signal_customerSaved, signal_request_refused).
    qint64 requestAddCustomer(const QVariantMap &form);
    qint64 requestUpdateCustomer(const QVariantMap &form);
    void requestDelCustomer(qint64 taskId, qint64 customerId);
    // Does nothing for taskId 0.
    void requestFindPageTaskCustomer(qint64 taskId, int start, int pageSize);
    void requestFindCustomerInfo(qint64 taskId, qint64 customerId);
    // Answered by signal_customerProcess.
    void requestFindTaskCustomerProcess(qint64 customerId);
    void requestFindIndustryOutLine(qint64 taskId);
    void requestGetCountriesList();
    void requestFindDictionaryListByType(const QString &typeStr);
    void requestGetAllCitys(const QString &ignored = QString());
    // Answered by signal_departmentVisibility.
    void requestFindDepartmentList(qint64 taskId, qint64 customerId);
    // Answered by signal_customerSeeEdited or signal_request_refused.
    void requestEditCustomerSeeArthrityBean(qint64 customerId, const QList<qint64> &departmentIds);

    QList<TaskIndustryBean> industryList(qint64 taskId) const { return m_industryCache.value(taskId); }
    QList<TaskCustomerBean> customerList(qint64 taskId) const { return m_customerCache.value(taskId); }
    QList<CountryBean> countryList() const { return m_countryCache; }
    QList<ProvinceCityBean> provinceCities() const { return m_provinceCache; }
    QList<ProvinceCityBean> cityList(const QString &provinceCode) const;
    QList<DictionaryBean> dictionaryByType(const QString &typeCode) const
    {
        return m_dictionaryCache.value(typeCode);
    }
    bool findIndustry(qint64 industryId, TaskIndustryBean *out) const;
    bool findCustomer(qint64 customerId, TaskCustomerBean *out) const;

    // Drops every cache: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // The service answered a request of this manager with a refusal: its
    // kind, the caller's tag and the service's message. Tags: the ticket
    // ({"ticket"}) of a save, {"taskId", "customerId"} of a delete,
    // {"visibilityOf": customer id} of a visibility change, the rename's map, {"taskId",
    // "industryId"} of a group delete, the company id of a new group, the
    // dictionary type of a dictionary read (refused or answered without its
    // list, which leaves the cached entries), nothing for the regions' read.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    // A save of that ticket was accepted; the record as the service stored it.
    void signal_customerSaved(qint64 ticket, const TaskCustomerBean &bean);
    void signal_customerDeleted(qlonglong taskId, qlonglong customerId);
    void signal_customerSeeEdited(qlonglong customerId);
    void signal_addindustry(const TaskIndustryBean &bean);
    void signal_updateIndustry(const TaskIndustryBean &bean);
    void signal_findCustomerInfo(const TaskCustomerBean &bean);
    void signal_findIndustryList(qlonglong id);
    void signal_findTaskCustomer(qlonglong id);
    void signal_getCity();
    // Declared for the profile table; the manager never emits it.
    void signal_addCustomer(qlonglong id);
    void signal_industry();
    // The change log of a customer, and the company's departments with
    // whether each sees the customer: the customer asked for, ok false with
    // the service's text (empty when it gave none) for a refusal. Neither
    // is cached: the dialog that asked keeps them.
    void signal_customerProcess(
        qlonglong customerId, bool ok, const QList<BehSummaryBean> &entries, const QString &message);
    void signal_departmentVisibility(
        qlonglong customerId, bool ok, const QList<MemberGroupBean> &departments, const QString &message);

protected slots:
    void onResponseAddIndustry(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteIndustry(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFindIndustryList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateIndustry(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetCountry(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetDictioncry(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetCity(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAddCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFindTaskCustomer(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFindCustomerInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditCustomerSee(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseCustomerProcess(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDepartmentVisibility(const QVariant &tag, const QVariantMap &dataMap);

private:
    CCrmManager();
    void connectSignals();
    // False (after a debug line and signal_request_refused) for a refusal.
    bool accepted(int type, const QVariant &tag, const QVariantMap &dataMap, const char *slot);
    qint64 postCustomerForm(const QString &url, const QVariantMap &form);

    QMap<qint64, QList<TaskIndustryBean>> m_industryCache;
    QMap<qint64, QList<TaskCustomerBean>> m_customerCache;
    QList<CountryBean> m_countryCache;
    QList<ProvinceCityBean> m_provinceCache;
    QMap<QString, QList<DictionaryBean>> m_dictionaryCache;
    qint64 m_lastTicket = 0;
    ChangeOrder m_changes;
};
