/*
 * Fills the project, person, company and user records key by key and answers two questions from
 * the stored values. UserInfo reads its person and company through the PersonBean and
 * CorporationBean readers. A plain read overwrites its field even when the key is missing, so
 * rereading into a used record resets it; id lists and fields guarded by has() keep what they
 * held. isCurrentUserAdmin() also depends on the directory registered with IUserDirectory.
 */
#include "organisationrecords.h"

#include <core/records/iuserdirectory.h>
#include <core/records/readerutil.h>

using readerutil::MapReader;

void TaskSummaryBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    title = r.text("title");
    contentId = r.int64("contentId");
    creatorId = r.int32("creatorId");
    createDate = r.dateTime("createDate");
    // The same key is read twice, once parsed and once as sent, so the original text remains
    // available whatever the parsing yields. operateDate below is handled the same way.
    createDateText = r.text("createDate");
    tstate = r.int32("tstate");
    tcode = r.text("tcode");
    templateId = r.int64("templateId");
    startDate = r.date("startDate");
    endDate = r.date("endDate");
    important = r.int32("important");
    urgency = r.int32("urgency");
    security = r.int32("security");
    progressAuto = r.int32("progressAuto");
    progress = r.int32("progress");
    allowDepute = r.int32("allowDepute");
    allowConcern = r.int32("allowConcern");
    archived = r.int32("archived");
    allowSwitch = r.int32("allowSwitch");
    postscript = r.text("postscript");
    notice = r.text("notice");
    parentId = r.int64("parentId");
    templateFlag = r.int32("templateFlag");
    orgCorporationId = r.int64("orgCorporationId");
    tleft = r.int32("tleft");
    tright = r.int32("tright");
    ptop = r.narrowed("ptop");
    tcategory = r.int32("tcategory");
    taskTypeId = r.narrowed("taskTypeId");
    iconSign = r.text("iconSign");
    teamId = r.text("teamId");
    description = r.text("description");
    manager = r.int64("manager");
    isGetInto = r.int32("isGetInto");
    // Ids are added to what the list already holds, so a second read into the same record would
    // keep participants from the first. The follower and administrator lists follow the same rule.
    r.appendIds("participant", participant);
    r.appendIds("follower", follower);
    isHistoryList = r.int32("isHistoryList");
    daysRemaining = r.text("daysRemaining");
    operatorId = r.int64("operatorId");
    operateDate = r.dateTime("operateDate");
    operateDateText = r.text("operateDate");
    personName = r.text("personName");
    itemDoingNum = r.int32("itemDoingNum");
    itemDoneNum = r.int32("itemDoneNum");
    topId = r.int64("topId");
    topCreateDate = r.dateTime("topCreateDate");
    ownerType = r.int32("ownerType");
    ownerId = r.int64("ownerId");
    ownerName = r.text("ownerName");
    r.appendIds("adminGroups", adminGroups);
    teamManager = r.int64("teamManager");
    managerName = r.text("managerName");
}

// Asks the directory anew on each call, so the answer follows a login or a change of user without
// rereading the record.
bool TaskSummaryBean::isCurrentUserAdmin() const
{
    const IUserDirectory *users = IUserDirectory::current();
    if (!users)
        return false;
    // Before the user information arrives the id is 0, which would match
    // every item without a team manager.
    const qint64 uid = users->currentUserId();
    if (uid == 0)
        return false;
    // With uid 12, administrators 3 and 12 give true at once. With administrator 3 alone and team
    // manager 9, the answer rests on the manager test below.
    if (adminGroups.contains(uid) || uid == teamManager)
        return true;
    return users->isCurrentUser(manager);
}

void TaskMemberBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    taskId = r.int64("taskId");
    resourceType = r.int32("resourceType");
    resourceId = r.int64("resourceId");
    relationType = r.int32("relationType");
    redFlag = r.int32("redFlag");
    // Read as 64-bit here, unlike the int field of the same name in TaskSummaryBean.
    archived = r.int64("archived");
    mstate = r.int32("mstate");
    orgCorporationId = r.int64("orgCorporationId");
    readDate = r.dateTime("readDate");
    personName = r.text("personName");
    username = r.text("username");
    departmentName = r.text("departmentName");
}

// PersonBean::fromMap does not call this reader; a relation has to be read and attached to its
// person separately.
bool RelationBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    sourceCategory = r.int32("sourceCategory");
    sourceId = r.int64("sourceId");
    targetCategory = r.int32("targetCategory");
    targetId = r.int64("targetId");
    relationCategory = r.int32("relationCategory");
    relationValue1 = r.int64("relationValue1");
    relationValue2 = r.text("relationValue2");
    orgCorporationId = r.int64("orgCorporationId");
    return true;
}

// Leaves `relation` and `contactGroupId` alone, so refreshing a known person from a new reply
// keeps the remark name and the group.
void PersonBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    pname = r.text("pname");
    id = r.int64("id");
    ptype = r.int32("ptype");
    pstate = r.int32("pstate");
    age = r.int32("age");
    sex = r.int32("sex");
    birthday = r.date("birthday");
    psort = r.int32("psort");
    pcode = r.text("pcode");
    email1 = r.text("email1");
    email2 = r.text("email2");
    phone1 = r.text("phone1");
    phone2 = r.text("phone2");
    phone3 = r.text("phone3");
    address = r.text("address");
    identity = r.text("identity");
    username = r.text("username");
    ppassword = r.text("ppassword");
    // Entry and creation times stay as sent, without date parsing; CorporationBean, by contrast,
    // parses its createTime to a date.
    entryTime = r.text("entryTime");
    createTime = r.text("createTime");
    orgCorporationId = r.narrowed("orgCorporationId");
    fChar1 = r.text("fChar1");
    fChar2 = r.text("fChar2");
    fInt1 = r.narrowed("fInt1");
    fInt2 = r.narrowed("fInt2");
    nature = r.int32("nature");
    workState = r.int32("workState");
    safeLevel = r.int32("safeLevel");
    departureTime = r.date("departureTime");
    picon = r.text("picon");
    skin = r.text("skin");
    cloudId = r.text("cloudId");
    occupationName = r.text("occupationName");
    teamName = r.text("teamName");
    // An absent key must not reset the value: a person read with 2 and then refreshed from a reply
    // without the key still has 2.
    if (r.has("attendanceType"))
        attendanceType = r.int32("attendanceType");
    taskSummartCount = r.int32("taskSummartCount");
    teamNum = r.int32("teamNum");
    spareVal = r.text("spareVal");
}

// Null and empty texts count alike as unset. With no remark, name "Ann" and phone "555" the result
// is "Ann"; without the name it is "555", and with all three unset it is empty.
QString PersonBean::displayName() const
{
    if (!relation.relationValue2.isEmpty())
        return relation.relationValue2;
    if (!pname.isEmpty())
        return pname;
    return phone1;
}

void CorporationBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    adminName = r.text("adminName");
    adminPassword = r.text("adminPassword");
    cstate = r.int32("cstate");
    cname = r.text("cname");
    otherName = r.text("otherName");
    shortName = r.text("shortName");
    ccode = r.text("ccode");
    orgType = r.int32("orgType");
    csort = r.int32("csort");
    accessLevel = r.int32("accessLevel");
    timeZone = r.int32("timeZone");
    clanguage = r.int32("clanguage");
    address = r.text("address");
    postalCode = r.text("postalCode");
    phone = r.text("phone");
    fax = r.text("fax");
    net = r.text("net");
    email = r.text("email");
    parentId = r.narrowed("parentId");
    description = r.text("description");
    createTime = r.date("createTime");
    updateTime = r.date("updateTime");
    fChar1 = r.text("fChar1");
    fChar2 = r.text("fChar2");
    fInt1 = r.narrowed("fInt1");
    fInt2 = r.narrowed("fInt2");
    corType = r.int32("corType");
    cicon = r.narrowed("cicon");
    contact = r.text("contact");
    products = r.text("products");
    scale = r.text("scale");
    income = r.text("income");
}

void UserInfo::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    status = r.int32("status");
    isOrgCorporationAdmin = r.flag("isOrgCorporationAdmin");
    allPersonSize = r.int32("allPersonSize");
    cid = r.int64("cid");
    // A reply without "curUser" passes an empty object, which resets the id to 0 and empties the
    // name but keeps the relation. Callers that reread into a live record lose the known person
    // this way.
    curUser.fromMap(r.object("curUser"));
    curCorp.fromMap(r.object("curCorp"));
    // The presence of "notBindAccount" decides for the whole group. When it is missing, tpid and
    // the avatar addresses are skipped even if the reply carries them; when it is there, any of
    // them that is missing becomes empty.
    if (r.has("notBindAccount")) {
        notBindAccount = r.flag("notBindAccount");
        tpid = r.text("tpid");
        head100 = r.text("head100");
        head50 = r.text("head50");
        head30 = r.text("head30");
    }
}
