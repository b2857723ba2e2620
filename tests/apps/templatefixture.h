// What the template tests start from: the service paths of the template
// manager and the JSON of the category and template lists it answers with.
#pragma once

#include <support/service/servicefixture.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace templatetest {

const QString kPersonalClasses = QStringLiteral("/tc/templateClassService/getPersonalTemplateClass");
const QString kSystemClasses = QStringLiteral("/tc/templateClassService/getSysTemplateClass");
const QString kDeleteClass = QStringLiteral("/tc/templateClassService/deleteTemplateClassById");
const QString kPersonalTemplates = QStringLiteral("/tc/templateService/getPersonalTemplates");
const QString kSystemTemplates = QStringLiteral("/tc/templateService/getSysTemplates");
// Unlike the other paths this one ends in a slash, being only the start of a longer path.
const QString kPicturePrefix = QStringLiteral("/tc/spaceService/showPIcon/");
const QString kAllClasses = QStringLiteral("/tc/templateClassService/getTemplate");
const QString kDetail = QStringLiteral("/tc/templateService/getTemplateDetail");
const QString kEdit = QStringLiteral("/tc/templateService/editTemplate");
const QString kDelete = QStringLiteral("/tc/templateService/deleteTemplateById");

// [{"id", "name", "templateList": []}, ...]
inline QByteArray categories(const QList<QPair<qint64, QString>> &rows)
{
    // Ids are written as numbers here, not as strings. "templateList" stays empty in every row;
    // the templates themselves are built by templates().
    QVariantList list;
    for (const auto &row : rows) {
        list.append(QVariantMap {{QStringLiteral("id"), row.first}, {QStringLiteral("name"), row.second},
            {QStringLiteral("templateList"), QVariantList()}});
    }
    return servicetest::ServiceFixture::json(list);
}

// One row for templates(). The members have no defaults: in a braced list a picture left out
// becomes 0, but a plain local variable would hold indeterminate numbers.
struct Template
{
    qint64 id;
    QString name;
    // Written under the key "imag", as a number.
    qint64 picture;
};

// [{"id", "imag", "name"}, ...]
inline QByteArray templates(const QList<Template> &rows)
{
    QVariantList list;
    for (const Template &row : rows) {
        list.append(QVariantMap {{QStringLiteral("id"), row.id}, {QStringLiteral("imag"), row.picture},
            {QStringLiteral("name"), row.name}});
    }
    return servicetest::ServiceFixture::json(list);
}

// One group of a template for detail(), with its tasks as pairs of id and name in the order they
// are to appear.
struct Group
{
    qint64 id;
    QString name;
    QList<QPair<qint64, QString>> tasks;
};

// {"id", "name", "summaryList": [{"id", "name", "itemList": [{"id", "name"}]}]}
inline QByteArray detail(qint64 id, const QString &name, const QList<Group> &groups)
{
    QVariantList summaryList;
    for (const Group &group : groups) {
        // A fresh list for each group keeps one group's tasks out of the next. It is filled before
        // the group is appended, because the map takes a copy. Group 5 "A" with task 6 "B" becomes
        // id 5, name "A" and an itemList holding id 6, name "B"; a group without tasks still gets
        // an empty itemList.
        QVariantList items;
        for (const auto &task : group.tasks)
            items.append(
                QVariantMap {{QStringLiteral("id"), task.first}, {QStringLiteral("name"), task.second}});
        summaryList.append(QVariantMap {{QStringLiteral("id"), group.id},
            {QStringLiteral("name"), group.name}, {QStringLiteral("itemList"), items}});
    }
    return servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("id"), id},
        {QStringLiteral("name"), name}, {QStringLiteral("summaryList"), summaryList}});
}

} // namespace templatetest
