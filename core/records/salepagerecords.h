// Records that the sales data manager (CXsglManager) keeps or sends beside
// the sales rows of core/records/salesrecords.h: one page of the customer
// pools, an assignment item, a closed deal, and the names under which the
// sales pages know two shared records.
//
// Plain values used on the GUI thread. Amounts are doubles: a deal of
// 12,345,678.90 must reach the service digit for digit, which a float cannot
// hold.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/salesrecords.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// A responsible person (read with fromMemberMap: "memberId", "memberName") or
// a customer creator (read with fromMap: "id", "name").
using SaleMemberItem = IdNameItem;

// A customer label with its sub-labels.
using SaleLabelBean = DictionaryGroupBean;

// The page of the last customer-list answer.
struct SaleCustomerPage
{
    int count = 0; // rows the service holds for the query
    QList<SaleCustomerBean> list; // the rows of the page, in answer order
};

// One element of the lists that an assignment of customers and the sales
// settings' department managers send: the same record for both.
struct SaleAssignItem
{
    // The customer's responsibilityId for an assignment (0 for none yet),
    // the department's sales record for a department manager.
    qint64 id = 0;
    qint64 targetId = 0; // the customer, or the department
    qint64 memberId = 0; // who is to be responsible or to manage (0: no manager)
};

// A closed deal.
struct SaleOrderBean
{
    qint64 id = 0; // "Id" on the wire
    qint64 taskId = 0; // the company
    qint64 customerId = 0;
    double amount = 0;
    double contractAmount = 0;
    qint64 creatorId = 0;
    QDate createDate;
    qint64 num = 0;
    QString level;
    QString remark;
    QString departmentName;
    QString clinchName; // who closed the deal

    void fromMap(const QVariantMap &map);
};
