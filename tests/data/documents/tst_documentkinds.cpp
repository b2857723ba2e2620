// The requests of the four document kinds and of the hub itself, as the
// loopback service receives them: path, the request's own headers (token
// included or not), body and, from the call handed to the web service, the
// request kind and the tag. Operations a kind does not have send nothing.
#include "documentfixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <mutex>

using namespace doctest;
using namespace servicetest;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
using Call = std::function<void(CDocumentCenter *, const QString &file)>;

// Drives the document hub through a table of calls and compares what leaves it with what each row
// expects. A row pairs a hub call with the expected path, call type, headers and body;
// sendsItsRequest makes the call, then looks first at the web service's call signal and next at
// the request the fixture recorded. init fills the shared m_sent list through direct connections,
// so it must run before a call and cleanup after it. tagsCarryTheRequest reads the tags from the
// same list. A message handler collects log lines for the whole run, and the last slot searches
// them for the token.
struct KindCase
{
    // Arguments are positional, so a row that needs a late one must spell out those before it: an
    // upload row writes "true, {}, true" for token, body and upload. Rows that expect silence stop
    // after the path, and the defaults they take are not read, because sendsItsRequest returns
    // before it reaches them.
    KindCase(const char *name, Call call, const char *path, int type = -1, Headers headers = {},
        bool token = true, QByteArray body = {}, bool upload = false)
        : name(name)
        , call(std::move(call))
        , path(path)
        , type(type)
        , headers(std::move(headers))
        , token(token)
        , body(std::move(body))
        , upload(upload)
    {
    }

    // Becomes the data row's name in QTest. Only the pointer is kept, so it has to outlive the
    // static table, as a string literal does.
    const char *name;
    // Gets the path of the temporary note.txt as its second argument; the rows marked as uploads
    // use it and the others ignore it.
    Call call;
    const char *path; // empty: nothing may be sent
    // Compared with the "type" entry of the call tag. The path alone does not tell operations
    // apart: listing versions and restoring one both post to findArcVersion, with different types.
    int type;
    // A list of pairs and not a map, because a name may repeat: deleting project documents 1 and 2
    // gives two arcIds headers. Values are written as they travel, so a space in a sort field
    // appears as %20.
    Headers headers; // the request's own headers, token excluded
    // When true, the test adds a proxyUserToken header with kToken to the expected ones. When
    // false nothing is added, so a token in the request makes the comparison fail.
    bool token;
    // Both sides are parsed before they are compared, so spacing and key order are free. Not
    // looked at when upload is set.
    QByteArray body; // JSON; empty: no body
    // Switches the body check to the multipart form: exactly one part, whose file name is
    // note.txt.
    bool upload;
};

QVariantList texts(std::initializer_list<const char *> values)
{
    QVariantList result;
    for (const char *value : values)
        result.append(QString::fromLatin1(value));
    return result;
}

// Leaves isFolder and readOnly untouched, because the rows tell a flag that was never given from
// one given as false: the first sends no header, the second sends "false". Rows that need a flag
// set it on the returned request.
UploadFilesRequest uploadOf(const QString &file, qint64 parentId, const char *guid, qint64 taskId = 0)
{
    UploadFilesRequest request;
    request.guid = QString::fromLatin1(guid);
    request.paths = QStringList {file};
    request.parentId = parentId;
    request.taskId = taskId;
    return request;
}

// One id in each list, which is the smallest pair of an existing document and an uploaded file.
// The guid ends up as the call's tag; tagsCarryTheRequest passes an empty one to get a call whose
// tag is invalid.
SameNameFilesRequest sameNameOf(qint64 arcId, qint64 spaceFileId, const char *guid = "g")
{
    SameNameFilesRequest request;
    request.guid = QString::fromLatin1(guid);
    request.arcIds = {arcId};
    request.spaceFileIds = {spaceFileId};
    return request;
}

// Serves two kinds that send different fields. The drive row expects the owner type and the name
// as "title"; the project row expects the task id and the name as "folder". The value a kind does
// not send is passed as 0.
NewFolderRequest folderOf(qint64 parentId, const char *name, qint64 taskId, int ownerType)
{
    NewFolderRequest request;
    request.parentId = parentId;
    request.name = QString::fromUtf8(name);
    request.taskId = taskId;
    request.ownerType = ownerType;
    return request;
}

RenameRequest renameOf(qint64 arcId, const char *title, qint64 parentId)
{
    RenameRequest request;
    request.arcId = arcId;
    request.title = QString::fromUtf8(title);
    request.parentId = parentId;
    return request;
}

// Leaves the opinion unset, and a request without one is expected to carry no opinion header at
// all, not an empty one.
AuditRequest auditOf(qint64 arcId, int arcStatus)
{
    AuditRequest request;
    request.arcId = arcId;
    request.arcStatus = arcStatus;
    return request;
}

// An empty id list is a valid argument: tagsCarryTheRequest moves nothing just to read the tag.
// Drive rows leave taskId at 0, and no taskId header is expected for them.
MoveRequest moveOf(const QList<qint64> &ids, qint64 parentId, qint64 taskId = 0)
{
    MoveRequest request;
    request.ids = ids;
    request.parentId = parentId;
    request.taskId = taskId;
    return request;
}

// The task id is not among the headers the "typed folder" row expects; it comes back in the call's
// tag, where tagsCarryTheRequest looks for it. arcType is a text, "2" in one place and "docx" in
// another.
NewFileRequest fileOf(qint64 taskId, qint64 parentId, const char *title, const char *arcType)
{
    NewFileRequest request;
    request.taskId = taskId;
    request.parentId = parentId;
    request.title = QString::fromUtf8(title);
    request.arcType = QString::fromLatin1(arcType);
    return request;
}

// In most rows the hub's first argument picks the kind: 0 for projects, 1 for the drive, 2 for
// shares, 3 for templates. The numbers next to that range, 4 and -1, are covered at the end and
// must send nothing. A new operation needs a row for the kind that has it and, if another kind
// lacks it, a row with an empty path.
const QList<KindCase> &kindCases()
{
    // Built once, on the first call, and not changed afterwards. sendsItsRequest_data hands out
    // indexes into this list and sendsItsRequest keeps a reference to an element, so both rely on
    // getting the same object each time.
    static const QList<KindCase> cases = {
        // Base bodies.
        // A drive's folder pages carry the token: the service lists a
        // person's drive to that person only.
        {"folder page with the token",
            [](CDocumentCenter *h, const QString &) { h->requestFolderDocuments(1, 10000003, 1001, 55); },
            "/tc/knowledgeService/findArcSummarys", MethodType_GetDocument,
            {{"folderId", "55"}, {"ownerId", "1001"}, {"ownerType", "10000003"}, {"pageSize", "20"},
                {"start", "0"}}},
        {"sorted page with the token",
            [](CDocumentCenter *h, const QString &) {
                // After the kind come owner type, owner id, folder id, start and page size. Here
                // start and page size are both 30, which asks for the second page. The caller
                // passes no sort order, yet a sortFields header is expected.
                h->requestSortedFolderDocuments(1, 10000003, 1001, 55, 30, 30);
            },
            "/tc/knowledgeService/findArcSummarys", MethodType_GetDocumentByRange,
            {{"category", "1"}, {"folderId", "55"}, {"ownerId", "1001"}, {"ownerType", "10000003"},
                {"pageSize", "30"}, {"sortFields", "createDate%20desc"}, {"start", "30"}}},
        {"template sorted page has no category",
            [](CDocumentCenter *h, const QString &) {
                // The same operation and path as the row before, but for templates: no category
                // header and no token. An owner id of 0 is still sent as "0" and not dropped.
                h->requestSortedFolderDocuments(3, 10000001, 0, 8, 0, 30);
            },
            "/tc/knowledgeService/findArcSummarys", MethodType_GetDocumentByRange,
            {{"folderId", "8"}, {"ownerId", "0"}, {"ownerType", "10000001"}, {"pageSize", "30"},
                {"sortFields", "createDate%20desc"}, {"start", "0"}},
            false},
        {"my drive tree", [](CDocumentCenter *h, const QString &) { h->openFolder(1, 1); },
            "/tc/knowledgeService/showArcTree", MethodType_GetMyDirsDocument, {{"arcType", "1"}}},
        {"typed folder",
            [](CDocumentCenter *h, const QString &) { h->createTypedFolder(0, fileOf(5, 9, "plan", "2")); },
            "/tc/taskService/createTaskArc", MethodType_CreateFile,
            {{"arcType", "2"}, {"parentId", "9"}, {"title", "plan"}}},
        {"rename in a project",
            [](CDocumentCenter *h, const QString &) { h->renameDocument(0, renameOf(7, "new", 3)); },
            "/tc/taskService/updateTaskArcTitle", MethodType_ReNameDocument,
            {{"arcId", "7"}, {"parentId", "3"}, {"title", "new"}}},
        {"colour tag", [](CDocumentCenter *h, const QString &) { h->setColorTag(2, 7, 2); },
            "/tc/knowledgeService/updateArcTag", MethodType_UpdateFileColorTag,
            {{"arcId", "7"}, {"tag", "2"}}},
        {"personal recycle bin",
            [](CDocumentCenter *h, const QString &) {
                // Each sort field becomes a sortFields header of its own, with the space encoded,
                // instead of one joined value. The last two arguments are start 20 and page size
                // 10. The project row passes an empty list and expects no sortFields header.
                h->requestRecycleBin(1, 0, {"createDate desc", "title"}, false, 20, 10);
            },
            "/tc/knowledgeService/showPersonalRecycleBin", MethodType_GetRecycleBinFileList_Yp,
            {{"isFolderPriority", "false"}, {"pageSize", "10"}, {"sortFields", "createDate%20desc"},
                {"sortFields", "title"}, {"start", "20"}}},
        {"project recycle bin",
            [](CDocumentCenter *h, const QString &) { h->requestRecycleBin(0, 5, {}, true, 0, 10); },
            "/tc/taskService/showTaskRecycleBin", MethodType_GetRecycleBinFileList_Gsxm,
            {{"isFolderPriority", "true"}, {"pageSize", "10"}, {"start", "0"}, {"taskId", "5"}}},
        {"version list", [](CDocumentCenter *h, const QString &) { h->requestVersionList(1, 7); },
            "/tc/taskService/findArcVersion", MethodType_GetDocVersion, {{"arcId", "7"}}},
        {"restore version",
            [](CDocumentCenter *h, const QString &) { h->restoreVersion(0, 7, 12345678901234); },
            "/tc/taskService/findArcVersion", MethodType_DeleteDocVersion,
            {{"arcId", "7"}, {"versionId", "12345678901234"}}},

        // My drive.
        {"drive upload",
            [](CDocumentCenter *h, const QString &file) {
                // isFolder is set to false explicitly, and so a header with "false" is expected.
                // The next row leaves the flag alone and expects the header to be missing.
                UploadFilesRequest request = uploadOf(file, 9, "g1");
                request.isFolder = false;
                h->uploadLocalFiles(1, request);
            },
            "/tc/knowledgeService/uploadSaveFile", MethodType_UpLoadDocument,
            {{"isFolder", "false"}, {"parentId", "9"}}, true, {}, true},
        {"drive upload without a folder flag sends none",
            [](CDocumentCenter *h, const QString &file) { h->uploadLocalFiles(1, uploadOf(file, 9, "g5")); },
            "/tc/knowledgeService/uploadSaveFile", MethodType_UpLoadDocument, {{"parentId", "9"}}, true, {},
            true},
        {"drive upload of a packed folder, never read-only",
            [](CDocumentCenter *h, const QString &file) {
                // readOnly is set on purpose to show that the drive ignores it: no isReadOnly
                // header is expected, while the project upload with the same flag sends one.
                UploadFilesRequest request = uploadOf(file, 9, "g2");
                request.isFolder = true;
                request.readOnly = true;
                h->uploadLocalFiles(1, request);
            },
            "/tc/knowledgeService/uploadSaveFile", MethodType_UpLoadDocument,
            {{"isFolder", "true"}, {"parentId", "9"}}, true, {}, true},
        {"drive overwrite", [](CDocumentCenter *h, const QString &) { h->coverFiles(1, sameNameOf(1, 2)); },
            "/tc/knowledgeService/overridArc", MethodType_OverridDocument, {}, true,
            R"({"arcIds":["1"],"spaceFileIds":["2"]})"},
        {"space documents",
            [](CDocumentCenter *h, const QString &) {
                // The two download fields are not set here but are expected as "0", so the
                // request's defaults go out as well. The guid is not among the headers.
                SpaceDocumentRequest request;
                request.guid = QStringLiteral("g");
                request.parentId = 9;
                request.title = QStringLiteral("a");
                request.aType = 2;
                request.resource = 77;
                request.remarks = QStringLiteral("r");
                request.ownerTypes = 1;
                request.sizes = 10;
                h->saveSpaceDocuments(1, request);
            },
            "/tc/knowledgeService/arcAddFile", MethodType_SaveSpaceDocument,
            {{"aType", "2"}, {"downloadLevel", "0"}, {"downloadScore", "0"}, {"ownerTypes", "1"},
                {"parentId", "9"}, {"remarks", "r"}, {"resource", "77"}, {"sizes", "10"}, {"title", "a"}}},
        {"drive folder",
            [](CDocumentCenter *h, const QString &) { h->createFolder(1, folderOf(9, "t", 0, 10000003)); },
            "/tc/knowledgeService/addArc", MethodType_MyDocCreateFolder,
            {{"ownerType", "10000003"}, {"parentId", "9"}, {"title", "t"}}},
        {"drive rename",
            [](CDocumentCenter *h, const QString &) { h->renameDocument(1, renameOf(7, "n", 3)); },
            "/tc/knowledgeService/updateArcTitle", MethodType_MineReNameDocument,
            {{"arcId", "7"}, {"parentId", "3"}, {"title", "n"}}},
        {"drive move",
            [](CDocumentCenter *h, const QString &) {
                // The ids travel in the body as a JSON array of texts, while the target folder
                // goes in a header. The project move has the same shape plus a taskId header.
                h->moveDocuments(1, moveOf({1, 2}, 9));
            },
            "/tc/knowledgeService/arcMoveFile", MethodType_MoveDocument, {{"parentId", "9"}}, true,
            R"(["1","2"])"},
        {"drive delete for good", [](CDocumentCenter *h, const QString &) { h->deleteForever(1, {4}); },
            "/tc/knowledgeService/deleteArcById", MethodType_DeleteDocument, {}, true, R"(["4"])"},
        {"drive to bin, empty list still sent",
            [](CDocumentCenter *h, const QString &) { h->deleteDocuments(1, 0, {}); },
            "/tc/knowledgeService/moveArcToPersonalRecycleBin", MethodType_MoveFileToRecycleBin_Yp, {}, true,
            "[]"},
        {"drive to bin",
            [](CDocumentCenter *h, const QString &) {
                // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Sent
                // as a JSON number it could come back as 9007199254740992 and name another
                // document, which is why ids are written as texts.
                h->deleteDocuments(1, 0, {1, 9007199254740993});
            },
            "/tc/knowledgeService/moveArcToPersonalRecycleBin", MethodType_MoveFileToRecycleBin_Yp, {}, true,
            R"(["1","9007199254740993"])"},
        {"drive clear bin", [](CDocumentCenter *h, const QString &) { h->clearRecycleBin(1, 5); },
            "/tc/knowledgeService/clearPersonalRecycleBin", MethodType_ClearRecycleBin_Yp, {}},
        {"head picture upload",
            [](CDocumentCenter *h, const QString &file) { h->copyToMyDrive(1, uploadOf(file, 0, "")); },
            "/tc/spaceService/uploadFile", MethodType_TempULDocument, {}, true, {}, true},

        // Project documents.
        {"project tree", [](CDocumentCenter *h, const QString &) { h->openFolder(0, 5); },
            "/tc/taskService/findTaskArcTree", MethodType_GetProjectDocument, {{"taskId", "5"}}},
        {"all projects tree", [](CDocumentCenter *h, const QString &) { h->openFolder(0, 0); },
            "/tc/knowledgeService/showArcTaskTree", MethodType_GetRootProjectDocument, {{"arcId", "0"}}},
        {"project page",
            [](CDocumentCenter *h, const QString &) { h->requestProjectFolderDocuments(0, 5, 9, 30, 30); },
            "/tc/taskService/findTaskArcTreeByParent", MethodType_GetProjectDocumentByRange,
            {{"pageSize", "30"}, {"parentId", "9"}, {"start", "30"}, {"taskId", "5"}}},
        {"merge records", [](CDocumentCenter *h, const QString &) { h->requestMergeRecords(0, 5); },
            "/tc/taskService/findTaskArcMerged", MethodType_GetProjectCombineDocument, {{"taskId", "5"}}},
        {"project upload",
            [](CDocumentCenter *h, const QString &file) {
                // Only isFolder is given, so isReadOnly must not appear. The following project
                // rows go through the other combinations: neither flag, both false, and read-only
                // true.
                UploadFilesRequest request = uploadOf(file, 9, "g3", 5);
                request.isFolder = true;
                h->uploadLocalFiles(0, request);
            },
            "/tc/taskService/uploadTaskArc", MethodType_UpLoadDocument,
            {{"isFolder", "true"}, {"parentId", "9"}, {"taskId", "5"}}, true, {}, true},
        {"project upload without flags sends neither",
            [](CDocumentCenter *h, const QString &file) {
                h->uploadLocalFiles(0, uploadOf(file, 9, "g6", 5));
            },
            "/tc/taskService/uploadTaskArc", MethodType_UpLoadDocument, {{"parentId", "9"}, {"taskId", "5"}},
            true, {}, true},
        {"project upload with both flags given false sends both",
            [](CDocumentCenter *h, const QString &file) {
                // Both flags hold false and both must be sent. Code that tested the value instead
                // of whether it was given would drop them here and still pass the row without
                // flags.
                UploadFilesRequest request = uploadOf(file, 9, "g7", 5);
                request.isFolder = false;
                request.readOnly = false;
                h->uploadLocalFiles(0, request);
            },
            "/tc/taskService/uploadTaskArc", MethodType_UpLoadDocument,
            {{"isFolder", "false"}, {"isReadOnly", "false"}, {"parentId", "9"}, {"taskId", "5"}}, true, {},
            true},
        {"project upload, read-only",
            [](CDocumentCenter *h, const QString &file) {
                UploadFilesRequest request = uploadOf(file, 9, "g4", 5);
                request.isFolder = false;
                request.readOnly = true;
                h->uploadLocalFiles(0, request);
            },
            "/tc/taskService/uploadTaskArc", MethodType_UpLoadDocument,
            {{"isFolder", "false"}, {"isReadOnly", "true"}, {"parentId", "9"}, {"taskId", "5"}}, true, {},
            true},
        {"project overwrite, long ids as texts",
            [](CDocumentCenter *h, const QString &) { h->coverFiles(0, sameNameOf(9007199254740993, 2)); },
            "/tc/taskService/overridTaskArc", MethodType_OverridDocument, {}, true,
            R"({"arcIds":["9007199254740993"],"spaceFileIds":["2"]})"},
        {"project keep both",
            [](CDocumentCenter *h, const QString &) { h->keepBothFiles(0, sameNameOf(1, 2)); },
            "/tc/taskService/overridTaskArc4Rename", MethodType_RenameProjectDoc,
            {{"arcIds", "1"}, {"spaceFileIds", "2"}}},
        {"project folder",
            [](CDocumentCenter *h, const QString &) { h->createFolder(0, folderOf(9, "f", 5, 0)); },
            "/tc/taskService/addArcFolder", MethodType_CreateFolder,
            {{"folder", "f"}, {"parentId", "9"}, {"taskId", "5"}}},
        {"audit with opinion",
            [](CDocumentCenter *h, const QString &) {
                // The opinion is added only in this row; the next one sends the same operation
                // without it and expects two headers instead of three.
                AuditRequest request = auditOf(7, 2);
                request.opinion = QStringLiteral("ok");
                h->setAuditState(0, request);
            },
            "/tc/taskService/updateTaskArcStatus", MethodType_UpdateDocStatus,
            {{"arcId", "7"}, {"arcStatus", "2"}, {"opinion", "ok"}}},
        {"audit without opinion",
            [](CDocumentCenter *h, const QString &) { h->setAuditState(0, auditOf(7, 1)); },
            "/tc/taskService/updateTaskArcStatus", MethodType_UpdateDocStatus,
            {{"arcId", "7"}, {"arcStatus", "1"}}},
        {"lock", [](CDocumentCenter *h, const QString &) { h->setLockState(0, 7, true); },
            "/tc/knowledgeService/updateArcLockPerId", MethodType_UpdateLockStatus,
            {{"arcId", "7"}, {"lock", "1"}}},
        {"send to main project",
            [](CDocumentCenter *h, const QString &) {
                // The task id goes in a header and the document ids in the body. The expected type
                // is the same one the "project tree" row has, so the type alone does not tell
                // these two requests apart.
                SendDocumentsRequest request;
                request.taskId = 5;
                request.arcIds = {3};
                h->sendToMainProject(0, request);
            },
            "/tc/taskService/importTaskArcToParent", MethodType_GetProjectDocument, {{"taskId", "5"}}, true,
            R"(["3"])"},
        {"project move", [](CDocumentCenter *h, const QString &) { h->moveDocuments(0, moveOf({1}, 9, 5)); },
            "/tc/taskService/arcMoveFile", MethodType_MoveDocument, {{"parentId", "9"}, {"taskId", "5"}},
            true, R"(["1"])"},
        {"project delete for good", [](CDocumentCenter *h, const QString &) { h->deleteForever(0, {4}); },
            "/tc/taskService/deleteTaskArc", MethodType_DeleteProjectDoc, {}, true, R"(["4"])"},
        {"project to bin: ids as headers",
            [](CDocumentCenter *h, const QString &) {
                // Projects send each id as an arcIds header and expect an empty body, whereas the
                // drive puts the ids in a JSON body. The ids are also in the call's tag, as texts.
                h->deleteDocuments(0, 5, {1, 2});
            },
            "/tc/taskService/moveTaskArcToRecycleBin", MethodType_MoveFileToRecycleBin_Gsxm,
            {{"arcIds", "1"}, {"arcIds", "2"}, {"taskId", "5"}}},
        {"project clear bin", [](CDocumentCenter *h, const QString &) { h->clearRecycleBin(0, 5); },
            "/tc/taskService/clearTaskRecycleBin", MethodType_ClearRecycleBin_Gsxm, {{"taskId", "5"}}},
        {"projects for copy", [](CDocumentCenter *h, const QString &) { h->loadMoreProjects(0); },
            "/tc/taskService/findTaskArcTree4Copy", MethodType_QueryProjectDocment, {}},
        {"company projects for copy", [](CDocumentCenter *h, const QString &) { h->loadMoreTeamProjects(0); },
            "/tc/taskService/findTaskTeamArcTree4Copy", MethodType_QueryTeamDocment, {}},
        {"permission",
            [](CDocumentCenter *h, const QString &) {
                // With protected access on, openPrivilege is "1" and the two id lists go out as
                // arrays of texts.
                PermissionRequest request;
                request.arcId = 7;
                request.protectedAccess = true;
                request.cantSeeIds = {11};
                request.editIds = {12};
                h->setPermission(0, request);
            },
            "/tc/taskAuthorityService/editArcPrivilege2", MethodType_EditArcPermission,
            {{"arcId", "7"}, {"openPrivilege", "1"}}, true, R"({"cantSeeIds":["11"],"editIds":["12"]})"},
        {"permission open to all",
            [](CDocumentCenter *h, const QString &) {
                // protectedAccess is left at its default, which gives openPrivilege "0". The id 11
                // is filled in to show that the lists are then dropped: both keys stay in the
                // body, with null as their value.
                PermissionRequest request;
                request.arcId = 7;
                request.cantSeeIds = {11};
                h->setPermission(0, request);
            },
            "/tc/taskAuthorityService/editArcPrivilege2", MethodType_EditArcPermission,
            {{"arcId", "7"}, {"openPrivilege", "0"}}, true, R"({"cantSeeIds":null,"editIds":null})"},
        {"permission list", [](CDocumentCenter *h, const QString &) { h->requestPermission(0, 7); },
            "/tc/taskAuthorityService/findArcPrivilegeList", MethodType_GetArcPermission, {{"arcId", "7"}}},

        // Shares and templates.
        {"my shares", [](CDocumentCenter *h, const QString &) { h->requestShareFirstLevel(2, 0); },
            "/tc/knowledgeService/findShareSumOfMine", MethodType_GetMineShareDocument,
            {{"range", "20"}, {"start", "0"}}},
        {"shares with me, any non-zero side",
            [](CDocumentCenter *h, const QString &) { h->requestShareFirstLevel(2, 7); },
            "/tc/knowledgeService/findShareSumByPerson", MethodType_GetOtherShareDocument,
            {{"range", "20"}, {"start", "0"}}},
        {"share",
            [](CDocumentCenter *h, const QString &) {
                // Ids and resources are both sent as repeated headers, one for each entry, and the
                // body stays empty. Two ids give two "ids" headers.
                SendDocumentsRequest request;
                request.arcIds = {1, 2};
                request.resources = QStringList {QStringLiteral("P_1001")};
                h->shareDocuments(2, request);
            },
            "/tc/knowledgeService/shareArc", MethodType_ShareDocument,
            {{"ids", "1"}, {"ids", "2"}, {"resStrings", "P_1001"}}},
        {"cancel share", [](CDocumentCenter *h, const QString &) { h->cancelShare(2, {3}); },
            "/tc/knowledgeService/deleteShare", MethodType_RemoveShareDocument, {{"shareIds", "3"}}},
        {"template tree, any id", [](CDocumentCenter *h, const QString &) { h->openFolder(3, 99); },
            "/tc/knowledgeService/showArcTree", MethodType_GetProjectTemplate, {{"arcType", "3"}}},

        // The hub's own requests.
        {"document centre, no token", [](CDocumentCenter *h, const QString &) { h->requestDocumentCenter(); },
            "/tc/IArcSumManagerService/findArcSummaryFolders", MethodType_GetDocumentCenter, {}, false},
        {"folder chain", [](CDocumentCenter *h, const QString &) { h->requestFolderPath(7); },
            "/tc/knowledgeService/getArcCatalogById", MethodType_GetFolderPath, {{"arcId", "7"}}},
        {"copy to",
            [](CDocumentCenter *h, const QString &) {
                // Only the second argument, 9, shows up in the headers, as targetFolder, and the
                // ids make up the body. The first argument, 4, appears in neither.
                h->copyTo(4, 9, {1, 2});
            },
            "/tc/taskService/copyArc", MethodType_CopyTo, {{"targetFolder", "9"}}, true, R"(["1","2"])"},

        // Nothing is sent.
        {"drive tree id 0", [](CDocumentCenter *h, const QString &) { h->openFolder(1, 0); }, ""},
        {"share kind opens nothing", [](CDocumentCenter *h, const QString &) { h->openFolder(2, 5); }, ""},
        {"project kind does not share",
            [](CDocumentCenter *h, const QString &) {
                // The request holds an id, so the silence expected here comes from the kind and
                // not from an empty list.
                SendDocumentsRequest request;
                request.arcIds = {1};
                h->shareDocuments(0, request);
            },
            ""},
        {"drive has no keep-both",
            [](CDocumentCenter *h, const QString &) { h->keepBothFiles(1, sameNameOf(1, 2)); }, ""},
        {"templates have no merge records",
            [](CDocumentCenter *h, const QString &) { h->requestMergeRecords(3, 5); }, ""},
        {"kind 4", [](CDocumentCenter *h, const QString &) { h->openFolder(4, 5); }, ""},
        {"kind -1", [](CDocumentCenter *h, const QString &) { h->requestFolderDocuments(-1, 1, 1, 1); }, ""},
    };
    return cases;
}

// Every log line of the run, from any thread, to see that no request logs
// the user's token.
std::mutex g_logLock;
QStringList g_logLines;
// Null until initTestCase stores the handler it replaced, so recordLogLine has to check it before
// calling.
QtMessageHandler g_previousHandler = nullptr;

void recordLogLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        // The inner block ends the lock before the line is passed on. std::mutex is not recursive,
        // and other threads should not wait while the previous handler writes its output.
        const std::lock_guard<std::mutex> locker(g_logLock);
        g_logLines.append(text);
    }
    // Passing the line on keeps the run's normal log output; without it the recorder would swallow
    // all messages.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// A call handed to the web service, as the caller's thread emitted it.
struct SentCall
{
    // Holds "type", the kind of request, and "tag", which depends on the operation: a map, a text,
    // a number, a list or an invalid variant.
    QVariantMap callTag;
    // The whole address, so tests compare only its end with the expected path.
    QString url;
};

} // namespace

// QTest runs initTestCase and cleanupTestCase once, but init and cleanup around each test function
// and each data row. Every row of the table therefore starts with an empty m_sent and one pair of
// connections, while the temporary file and the recorded log lines last for the whole run.
class TestDocumentKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The name matters: upload rows compare it with the file name in the multipart part.
        m_file = m_dir.filePath(QStringLiteral("note.txt"));
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text may stay in QFile's buffer until the destructor closes the file at the end of
        // this slot, which is before any upload reads it.
        file.write("hello");
        g_previousHandler = qInstallMessageHandler(recordLogLine);
    }

    void cleanupTestCase()
    {
        // The handler is put back before the lock is taken. A message logged below would otherwise
        // enter recordLogLine and wait for the mutex this thread already holds.
        qInstallMessageHandler(g_previousHandler);
        const std::lock_guard<std::mutex> locker(g_logLock);
        // An empty list would let the loop below pass without having checked anything, so at least
        // one line must have been recorded.
        QVERIFY(!g_logLines.isEmpty());
        for (const QString &line : qAsConst(g_logLines))
            QVERIFY2(!line.contains(kToken), qPrintable(line));
    }

    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        // Cleared after the fixture has started and before the connections are made, so the counts
        // cover only what the test itself sends.
        m_sent.clear();
        // Both call signals are emitted on the caller's thread (this one).
        CWebService *service = CWebService::instance();
        // The handles are kept because the receiver, this object, lives through all rows. Without
        // the disconnects in cleanup the second row would have two listeners on each signal, and
        // one request would be counted twice.
        m_connections = {
            connect(
                service, &CWebService::signal_callservice, this,
                [this](const QVariant &tag, const QString &url) {
                    // With a direct connection the append is done before the emit returns, so a
                    // test can read m_sent right after the hub call without running the event
                    // loop.
                    m_sent.append({tag.toMap(), url});
                },
                Qt::DirectConnection),
            connect(
                service, &CWebService::signal_calluploadfile, this,
                [this](const QVariant &tag, const QString &url) {
                    // Uploads are announced by their own signal but go into the same list, so
                    // "exactly one call" and "no call" cover both ways of sending.
                    m_sent.append({tag.toMap(), url});
                },
                Qt::DirectConnection),
        };
    }

    void cleanup()
    {
        for (const auto &c : qAsConst(m_connections))
            disconnect(c);
        m_connections.clear();
    }

    void sendsItsRequest_data()
    {
        // The column holds an index and not the row itself, which spares KindCase a registration
        // as a meta type.
        QTest::addColumn<int>("index");
        for (int i = 0; i < kindCases().size(); ++i)
            QTest::newRow(kindCases().at(i).name) << i;
    }

    void sendsItsRequest()
    {
        QFETCH(int, index);
        const KindCase &c = kindCases().at(index);
        c.call(CDocumentCenter::instance(), m_file);

        // An empty path means the call must not reach the web service. There is no type, header or
        // body to compare, hence the early return.
        if (QByteArray(c.path).isEmpty()) {
            QCOMPARE(m_sent.size(), 0);
            return;
        }
        // Exactly one call: an operation that sends a second request fails here, even if its first
        // one is right.
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(m_sent.first().callTag.value(QStringLiteral("type")).toInt(), c.type);
        QVERIFY(m_sent.first().url.endsWith(QLatin1String(c.path)));

        const auto requests = m_fixture.requestsTo(QLatin1String(c.path));
        QCOMPARE(requests.size(), 1);
        const orvtest::RecordedRequest &request = requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        // Works on a copy, since the table is shared and const. The token is appended last and
        // then sorted into place: for "folder page with the token" proxyUserToken moves between
        // pageSize and start. The order in which a row lists its headers therefore does not
        // matter.
        Headers expected = c.headers;
        if (c.token)
            expected.append({"proxyUserToken", kToken.toUtf8()});
        std::sort(expected.begin(), expected.end());
        QCOMPARE(ownHeaders(request), expected);
        // Uploads are handled first because their body is multipart data and not JSON. Otherwise
        // an empty expected body means the request must have none at all, which differs from "[]",
        // the body of an empty id list.
        if (c.upload) {
            const auto parts = request.multipartParts();
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts.first().fileName, QByteArray("note.txt"));
        } else if (c.body.isEmpty()) {
            QVERIFY(request.body.isEmpty());
        } else {
            QCOMPARE(QJsonDocument::fromJson(request.body), QJsonDocument::fromJson(c.body));
        }
    }

    // The tags that the reply slots read back.
    void tagsCarryTheRequest()
    {
        CDocumentCenter *hub = CDocumentCenter::instance();
        hub->requestSortedFolderDocuments(1, 10000003, 1001, 55, 30, 30);
        // Two levels: the call tag wraps the hub's own tag under the key "tag". The values checked
        // from here on belong to the inner one.
        QVariantMap tag = m_sent.last().callTag.value(QStringLiteral("tag")).toMap();
        QCOMPARE(tag.value(QStringLiteral("folderId")).toLongLong(), 55);
        QCOMPARE(tag.value(QStringLiteral("start")).toInt(), 30);
        QCOMPARE(tag.value(QStringLiteral("ownerType")).toInt(), 10000003);
        // The token goes into this request's headers but must stay out of its tag. The lock
        // request further down is different: its tag is expected to hold the token.
        QVERIFY(!tag.contains(QStringLiteral("proxyUserToken")));

        hub->renameDocument(0, renameOf(7, "n", 0));
        tag = m_sent.last().callTag.value(QStringLiteral("tag")).toMap();
        // This "type" is an entry of the inner tag and not the method type that sendsItsRequest
        // reads from the outer map.
        QCOMPARE(tag.value(QStringLiteral("type")).toInt(), 11);
        QCOMPARE(tag.value(QStringLiteral("arcId")).toLongLong(), 7);

        hub->setLockState(0, 7, true);
        tag = m_sent.last().callTag.value(QStringLiteral("tag")).toMap();
        QCOMPARE(tag.value(QStringLiteral("proxyUserToken")).toString(), kToken);

        // For moves the tag is just the number of the kind, 1 and then 0, and the call is made
        // even with no ids to move.
        hub->moveDocuments(1, moveOf({}, 9));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")).toInt(), 1);
        hub->moveDocuments(0, moveOf({}, 9));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")).toInt(), 0);

        // The parent folder comes back in two forms: the drive's tag is the text "9", the
        // project's the number 9. Code that reads these tags has to keep to the form of its kind.
        hub->createFolder(1, folderOf(9, "t", 0, 10000003));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")), QVariant(QStringLiteral("9")));
        hub->createFolder(0, folderOf(9, "f", 5, 0));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")), QVariant(qint64(9)));

        // A refused new file is told by the request's own fields.
        hub->createTypedFolder(0, fileOf(5, 9, "plan", "docx"));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")).toMap(),
            (QVariantMap {
                {"taskId", qint64(5)}, {"parentId", qint64(9)}, {"title", "plan"}, {"arcType", "docx"}}));

        // Transfers are told by their guid; a same-name decision without one has no tag.
        hub->coverFiles(0, sameNameOf(1, 2, "g9"));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")), QVariant(QStringLiteral("g9")));
        hub->keepBothFiles(0, sameNameOf(1, 2, ""));
        // value() returns an invalid variant for a missing key too, so contains() is needed to
        // show that the key is there and only its value is unset.
        QVERIFY(m_sent.last().callTag.contains(QStringLiteral("tag")));
        QVERIFY(!m_sent.last().callTag.value(QStringLiteral("tag")).isValid());
        hub->uploadLocalFiles(1, uploadOf(m_file, 9, "g8"));
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")), QVariant(QStringLiteral("g8")));

        // The ids were passed as numbers and are expected back as texts, in the order given.
        hub->deleteDocuments(0, 5, {1, 2});
        QCOMPARE(m_sent.last().callTag.value(QStringLiteral("tag")).toList(), texts({"1", "2"}));

        hub->copyToMyDrive(1, uploadOf(m_file, 0, ""));
        QVERIFY(m_sent.last().callTag.contains(QStringLiteral("tag")));
        QVERIFY(!m_sent.last().callTag.value(QStringLiteral("tag")).isValid());
        QVERIFY(m_fixture.requestsTo(QStringLiteral("/tc/spaceService/uploadFile")).size() == 1);
    }

    // The paging operations ask the kind the caller names, from the count
    // of children already loaded.
    void nextPageAsksTheNamedKind()
    {
        CDocumentCenter *hub = CDocumentCenter::instance();
        // Folder 404 was not listed before, so there is no count of loaded children to continue
        // from. Both paging calls must then stay silent instead of asking for a first page.
        hub->requestNextPage(3, 10000001, 0, 404);
        hub->requestNextProjectPage(0, 5, 404);
        QCOMPARE(m_sent.size(), 0); // never listed
        QVERIFY(!hub->hasMoreChildren(1, 404));
    }

private:
    ServiceFixture m_fixture;
    // Removes the directory when the test object is destroyed, so note.txt is there for every
    // upload row.
    QTemporaryDir m_dir;
    QString m_file;
    // Needs no lock, because the direct connections append on the thread that makes the hub call,
    // which is the test's own.
    QList<SentCall> m_sent;
    QList<QMetaObject::Connection> m_connections;
};

ORV_TEST_CLASS(TestDocumentKinds, "net");
#include "tst_documentkinds.moc"
