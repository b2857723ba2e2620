// Records of customer and sales management: a customer row of the sales
// tables and pools, the rows of the customer-source and channel statistics,
// a department with its people for the sales pickers, the user's sales role
// with its tab dictionary, and the service's dictionary entries (alone and
// as a label with its sub-labels).
//
// Plain value types filled by one reader each from one JSON object of a
// reply (decoded by CJsonHelper::parseJson). Keys are the sales interface's
// own spellings, misspellings included ("ersonLiable", "memeberId"). A
// missing key reads as 0, false, an empty text or a null date-time; readers
// never fail. Used on the GUI thread and copied by value.
//
// Amounts are kept as the wire gives them: as doubles in the typed fields
// and, for a customer row, untouched in `row` (a long amount arrives there as
// the exact text the service wrote).
#pragma once

#include <core/records/organisationrecords.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// One entry of the service's dictionaries.
struct DictionaryBean
{
    qint64 id = 0;
    QString code;
    QString name;
    QString alias;
    int sort = 0;
    qint64 parentid = 0;
    QString type;
    int dstate = 0;

    void fromMap(const QVariantMap &map);
};

// One customer as the sales tables, pools and the customer dialog show it.
// Besides the typed fields it keeps the whole row it was read from, so that
// tables can show columns this record does not type.
struct SaleCustomerBean
{
    qint64 id = 0;
    qint64 taskId = 0; // the company
    QString name;
    QString phone;
    QString otherPhone;
    QString weChat;
    QString email;
    QString provinceCode;
    QString provinceName;
    QString address;
    QString channel; // the customer source
    QString leavingDate; // a text, not a date
    QString leavingMes; // the customer's message
    int state = 0;
    int callTag = 0;
    QDateTime createDate;
    qint64 creatorId = 0;
    qint64 responsibilityId = 0;
    QString ersonLiable; // the responsible person's name; wire spelling
    qint64 departmentId = 0;
    QString departmentName;
    qint64 memeberId = 0; // the salesperson's member id; wire spelling
    qint64 personId = 0;
    QString memberName;
    QDateTime distributionDate; // when the customer was assigned
    qint64 labelRecordId = 0;
    QString labelCustomerStr;
    QString labelParentCode;
    QString labelSubCode;
    QString labelContent;
    QDateTime orderDate; // the deal date
    double orderAmount = 0;
    double contractAmount = 0;
    qint64 num = 0;
    QString level;
    QString orderRemark;
    QString ersonLiableTemp;
    qint64 departmentIdTemp = 0;
    QString departmentNameTemp;
    qint64 memeberIdTemp = 0;
    QString memberNameTemp;
    QDateTime updateDate;
    qint64 updateId = 0;
    QVariantMap row; // the map the record was read from, every key included

    // Stores a copy of the map in `row`, then fills every typed field.
    bool fromMap(const QVariantMap &map);
    QVariantMap rowMap() const { return row; }
};

// One row of the customer-source statistics table.
struct CustomerSourceStatBean
{
    qint64 id = 0;
    QString name;
    QString depart;
    QString channel;
    int total = 0;
    int valid = 0;
    int validPercent = 0;
    int invalid = 0;
    int invalidPercent = 0;
    int recordTotal = 0;
    int orderTotal = 0;

    void fromMap(const QVariantMap &map);
};

// One row of the channel statistics (per salesperson and channel): the
// counts of customers by call outcome.
struct ChannelStatBean
{
    QString channelName;
    qint64 memberId = 0;
    int invalidNum = 0;
    int effectiveNum = 0;
    int totalNum = 0;
    int notProjectNum = 0;
    int rejectionNum = 0;
    int noAnswerNum = 0;
    int shutDownNum = 0;
    int downtimeNum = 0;
    int vacantNumberNum = 0;
    int directGuestNum = 0;
    QString departmentName;
    QString ersonLiable;
    int recordNum = 0;
    int diskNum = 0;
    int orderNum = 0;

    void fromMap(const QVariantMap &map);
};

// One department of the company for the sales pickers and settings, with its
// manager and its people.
struct SaleDepartmentBean
{
    qint64 id = 0;
    qint64 departmentId = 0;
    QString departmentName;
    qint64 memberId = 0; // the member id of the department's manager
    QString memberName; // the manager's name
    QList<PersonBean> personList; // a person's spareVal holds its member id as text

    // Fills the scalar fields and appends the persons of "personList".
    void fromMap(const QVariantMap &map);

    // Copies the first person with this id into `out`; false (and `out`
    // untouched) when there is none.
    bool findPerson(qint64 personId, PersonBean &out) const;

    // The first person whose spareVal, read as a decimal number, equals
    // memberId; an empty person when there is none.
    PersonBean memberPerson() const;
};

// The logged-in user's role in the sales module.
struct SaleRoleBean
{
    int memberAuth = 0;
    QList<DictionaryBean> dictionaryList; // the tabs the user may see
    bool departmanager = false; // the user manages a department

    // Replaces dictionaryList with the entries of the reply.
    void fromMap(const QVariantMap &map);
};

// A dictionary entry with its sub-entries: a customer label with its
// sub-labels.
struct DictionaryGroupBean
{
    DictionaryBean dictionaryBean;
    QList<DictionaryBean> subDictionaryList;

    // Appends one entry per element of "subDictionaryList"; an element that
    // is not an object gives an empty entry, so positions match the reply.
    void fromMap(const QVariantMap &map);
};
