// What the task-group and task dialogs fill in for the requests that save
// them (CSummaryManager::saveGroup, createItem, saveItem). The manager turns
// them into the service's fields: ids as decimal texts and days as
// "yyyy-MM-dd" texts, an invalid day as an empty text.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

// A task group: a new one (id 0) or an edited one.
struct TaskGroupDraft
{
    qint64 id = 0;
    QString title;
    // CSummaryManager::kProjectOwner or kCompanyOwner are sent; any other
    // kind leaves the owner's kind out.
    int ownerKind = 0;
    qint64 ownerId = 0;
    QDate startDate;
    QDate endDate;
    qint64 manager = 0;
};

// A task of a group.
struct TaskDraft
{
    qint64 groupId = 0;
    QString title;
    QString description; // the editor's HTML
    int emergencyGrade = 0;
    QDate startDate; // invalid: none
    QDate endDate;
    qint64 executor = 0; // 0: nobody (an empty text)
    QList<qint64> participants;
    bool readOnly = false; // others may only look
};
