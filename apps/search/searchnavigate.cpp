/*
 * Turns search hits into navigation requests and sends them. The builders only fill a
 * NavigateParam from a hit's type and ids; post and postProject pass it on. For a project or
 * company the caller first uses askEntry, keeps the returned tag and checks each answer with
 * isOwnAnswer before it calls postProject. Tasks go to the registered opener, or to their project
 * or company when none is set.
 */
#include <apps/search/searchnavigate.h>

#include <apps/logcategories.h>
#include <core/cnavigatemanager.h>
#include <core/records/pickerrecords.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

#include <QDebug>

namespace searchnav {

namespace {

    TaskOpener &taskOpener()
    {
        // A function-local static is built on the first call, so setTaskOpener works during static
        // initialisation, whichever source file is initialised first.
        static TaskOpener opener;
        return opener;
    }

    NavigateParam request(int navId, int subId, qint64 objectId)
    {
        NavigateParam param;
        param.navId = navId;
        param.subId = subId;
        param.objectId = objectId;
        return param;
    }

    // A request that asks the page to open its object.
    NavigateParam opening(int navId, int subId, qint64 objectId)
    {
        NavigateParam param = request(navId, subId, objectId);
        param.payload[0] = 1;
        return param;
    }

} // namespace

NavigateParam fileNavigation(const DocumentRecord &document)
{
    switch (document.dateType) {
    case 1:
        return request(NavigateParam::kCloudDrive, -1, document.id);
    case 2: {
        // Example: a project file with taskId 7 and id 42 gives object id 7, payload[0] 1,
        // payload[2] 3 and payload[4] 42; the request opens the project and carries the file's id
        // along.
        NavigateParam param = opening(NavigateParam::kProjects, 1, document.taskId);
        param.payload[2] = 3;
        param.payload[4] = document.id;
        return param;
    }
    case 3: {
        NavigateParam param = opening(NavigateParam::kCompany, 12, document.taskId);
        param.payload[2] = 1;
        param.payload[4] = 2;
        param.payload[6] = document.id;
        return param;
    }
    default:
        return request(-1, -1, 0);
    }
}

NavigateParam contactNavigation(const SearchContactBean &contact)
{
    if (contact.dateType == kChatGroupDateType) {
        bool ok = false;
        const qint64 teamId = contact.teamId.toLongLong(&ok);
        return opening(NavigateParam::kChat, 10, ok ? teamId : 0);
    }
    return opening(NavigateParam::kChat, 0, contact.personId);
}

NavigateParam projectNavigation(qint64 id, int tcategory)
{
    if (tcategory == 0)
        return opening(NavigateParam::kProjects, 1, id);
    if (tcategory == kCompanyCategory)
        return opening(NavigateParam::kCompany, 12, id);
    return opening(-1, -1, id);
}

void rememberContact(const SearchContactBean &contact)
{
    if (contact.dateType == kChatGroupDateType)
        CChatGroupManager::instance()->addChatGroupFromSearch(contact.personId, contact.name);
    else
        CUserManager::instance()->addSearchedPerson(contact.personId, contact.name, contact.texts);
}

void post(const NavigateParam &param)
{
    navigate::to(param);
}

void postProject(qint64 id, int tcategory)
{
    // A project opened from the search starts a new way back.
    if (tcategory == 0)
        CNavigateManager::instance()->clear();
    post(projectNavigation(id, tcategory));
}

QVariantMap askEntry(qint64 id)
{
    return CProjectManager::instance()->IsGoIntoXm(id, 0, true);
}

bool isOwnAnswer(const QVariantMap &askedTag, const QVariantMap &answerTag)
{
    static const QString serial = QStringLiteral("serial");
    // An empty tag means that nothing was asked. Without that test, two maps lacking a serial
    // would compare equal, since value() gives an invalid QVariant for both.
    return !askedTag.isEmpty() && answerTag.value(serial) == askedTag.value(serial);
}

void setTaskOpener(TaskOpener opener)
{
    // Replaces an earlier opener; an empty function brings back the fallback in openTask.
    taskOpener() = std::move(opener);
}

void openTask(const ScheduleItemBean &task, qint64 ownerId)
{
    const bool company = task.tCategory == kCompanyCategory;
    if (taskOpener()) {
        taskOpener()(company ? kCompanyTaskSource : kProjectTaskSource, ownerId, task.resourceId, task.id);
        return;
    }
    // Every category but 5 counts as a project here. The request goes through post and not
    // postProject, so the back history is kept.
    post(projectNavigation(ownerId, company ? kCompanyCategory : 0));
}

} // namespace searchnav
