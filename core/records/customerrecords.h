// Records of the customer profiles a company keeps: a customer profile with
// its contacts and shareholders, an industry (customer group) of a company,
// a province or city, and a country. Dictionary entries are DictionaryBean
// (core/records/salesrecords.h), shared with the sales records.
//
// Plain value types filled by one reader each from one JSON object of a reply
// (decoded by CJsonHelper::parseJson). A missing key reads as 0, an empty
// text, a null date or an empty list; readers append to lists, so callers
// read into a fresh record; every reader returns true. Read and cached on the
// GUI thread by CCrmManager, passed by value (also in queued signals).
#pragma once

#include <core/records/salesrecords.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One contact or shareholder entry of a customer profile.
struct CustomerPartyBean
{
    QString id;
    QString name;
    QString tex1; // a contact's phone or a shareholder's proportion

    bool fromMap(const QVariantMap &map);
};

// One customer profile. Two profiles are equal when their ids are equal.
struct TaskCustomerBean
{
    qint64 id = 0;
    QString enterpriseName;
    int beListed = 0; // "1" listed, "0" not, "2" unanswered
    QString jsonContacts; // as the profile dialog wrote it; never parsed
    qint64 memberId = 0;
    QString legalPerson;
    QString socialCode;
    QString capital;
    QString countryId;
    double asset = 0;
    QString currency;
    QString jsonShareholder; // as the profile dialog wrote it; never parsed
    QString registerPro; // "{'province':'%1','city':'%2'}"
    QString workPro; // same form
    QString workAddress;
    QString companySeat;
    QString parentCompany;
    QString companyLevel;
    QString dictionaryId;
    QString stockCode;
    QString businessScope;
    qint64 creatorId = 0;
    QDateTime createDate;
    QDateTime updateDate;
    qint64 taskId = 0; // the company task that owns the customer
    qint64 industryId = 0;
    QString industryName;
    QString pname; // filled by the service only
    QString userPhone; // filled by the service only
    QString departmentName; // filled by the service only
    QList<CustomerPartyBean> contactsList;
    QList<CustomerPartyBean> shareholderList;

    // Appends the entries of "contactsList" and "shareholderList" to what the
    // lists hold.
    bool fromMap(const QVariantMap &map);

    // True when a contact's name contains the text (case-sensitive).
    bool contactNameContains(const QString &text) const;

    bool operator==(const TaskCustomerBean &other) const { return id == other.id; }
    bool operator!=(const TaskCustomerBean &other) const { return id != other.id; }
};

// One industry (customer group) of a company. Equal when the ids are equal.
struct TaskIndustryBean
{
    qint64 id = 0;
    QString name;
    qint64 resourceId = 0; // the company task the industry belongs to
    qint64 creatorId = 0;
    QDate createDate;
    int customerNum = 0; // how many customers it holds

    bool fromMap(const QVariantMap &map);

    bool operator==(const TaskIndustryBean &other) const { return id == other.id; }
    bool operator!=(const TaskIndustryBean &other) const { return id != other.id; }
};

// A province with its cities, or a city.
struct ProvinceCityBean
{
    qint64 id = 0;
    QString code;
    QString name;
    QString parentCode;
    QList<ProvinceCityBean> citys; // wire spelling

    // {"province": {...}, "citys": [...]} gives a province with its cities;
    // a plain object a city (or a province without cities).
    bool fromMap(const QVariantMap &map);
};

// One country.
struct CountryBean
{
    qint64 id = 0;
    QString zhName; // the Chinese name
    QString enName;

    bool fromMap(const QVariantMap &map);
};

Q_DECLARE_METATYPE(TaskCustomerBean)
Q_DECLARE_METATYPE(TaskIndustryBean)
