// Records of project templates: a template of a category, a category with its
// templates, and one opened template with its task groups and tasks.
//
// Plain value types read from one JSON object each; a missing key gives 0 or
// an empty text, arrays are appended in array order, so callers read into a
// fresh record. Kept by CXmmbManager on the GUI thread, passed by value.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One template of a category.
struct TemplateInfo
{
    qint64 id = 0;
    qint64 imag = 0; // kept as the service sends it
    QString name;

    void fromMap(const QVariantMap &map);
};

// One template category (template class) with its templates.
struct TemplateCategoryInfo
{
    qint64 id = 0;
    QString name;
    QList<TemplateInfo> templateList;

    void fromMap(const QVariantMap &map);
};

// A task of a template's group.
struct TemplateItem
{
    qint64 id = 0; // 0 for a task not yet saved
    QString name;

    void fromMap(const QVariantMap &map);
};

// A task group of a template.
struct TemplateGroup
{
    qint64 id = 0; // 0 for a group not yet saved
    QString name;
    QList<TemplateItem> itemList;

    void fromMap(const QVariantMap &map);
};

// One opened template.
struct TemplateDetail
{
    qint64 id = 0;
    QString name;
    QList<TemplateGroup> summaryList;

    void fromMap(const QVariantMap &map);
};
