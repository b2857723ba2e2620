// Files a person puts into the drive or a project over what is there: an
// upload that meets a document of its name, replaced or kept beside it; a
// document moved over one of its name; an earlier version restored; sent
// documents saved into the drive; documents sent to a chat; an uploaded
// picture kept. Each written through the document hub, the send-and-receive
// store or the send manager as the pages do, and read back through the
// folder lists, version lists and answers those pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/csendmanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace writeback;
using namespace personvalues;

namespace {

CDocumentCenter *hub()
{
    return CDocumentCenter::instance();
}

constexpr int kProjectDocs = 0;
constexpr int kDrive = 1;
constexpr int kDriveOwnerType = 10000003;
constexpr qint64 kDriveRoot = 1;
constexpr qint64 kAuditProject = 4000005; // the user is a member
constexpr qint64 kVersionedFile = 8200006; // a drive file with three stored versions
// Markup a file may be named with (a name holds no '/').
const QString kMarkup = QStringLiteral("<img src=x onerror=alert(1)>");

} // namespace

class TestWriteBackFiles : public QObject
{
    Q_OBJECT
    Fixture m_fixture;
    QTemporaryDir m_local;

    // The hub answers on a thread of its own: a call queued behind the
    // replies it was handed runs once it has handled them.
    bool run(const std::function<void()> &call)
    {
        if (!m_fixture.run(call))
            return false;
        for (int round = 0; round < 3; ++round) {
            QMetaObject::invokeMethod(
                hub(), [] {}, Qt::BlockingQueuedConnection);
            if (!m_fixture.settle())
                return false;
        }
        return true;
    }

    // A new folder of this row, in the drive or in the project's top.
    qint64 newFolder(int kind, const QString &name, qint64 project = kAuditProject)
    {
        NewFolderRequest folder;
        folder.name = name;
        if (kind == kDrive) {
            folder.parentId = kDriveRoot;
            folder.ownerType = kDriveOwnerType;
        } else {
            folder.taskId = project;
        }
        if (!run([&] { hub()->createFolder(kind, folder); }))
            return 0;
        const QList<DocumentNode> top = kind == kDrive ? listed(kind, kDriveRoot) : projectTop(project);
        for (const DocumentNode &node : top) {
            if (node.record.title == name)
                return node.record.id;
        }
        return 0;
    }

    QList<DocumentNode> projectTop(qint64 project)
    {
        QList<DocumentNode> out;
        if (run([project] { hub()->requestProjectFolderDocuments(kProjectDocs, project, 0, 0, 100); }))
            hub()->projectChildren(project, out);
        return out;
    }

    // A folder's documents as the pages list them (the drive's first page,
    // newest first).
    QList<DocumentNode> listed(int kind, qint64 folderId, qint64 project = kAuditProject)
    {
        QList<DocumentNode> out;
        const bool asked = kind == kDrive
            ? run([folderId] {
                  hub()->requestSortedFolderDocuments(kDrive, kDriveOwnerType, kMe, folderId, 0, 100);
              })
            : run([folderId, project] {
                  hub()->requestProjectFolderDocuments(kProjectDocs, project, folderId, 0, 100);
              });
        if (asked)
            hub()->childrenOf(folderId, out, false);
        return out;
    }

    static QList<DocumentRecord> titled(const QList<DocumentNode> &nodes, const QString &title)
    {
        QList<DocumentRecord> out;
        for (const DocumentNode &node : nodes) {
            if (node.record.title == title)
                out << node.record;
        }
        return out;
    }

    QString localFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // The upload dialog's summaries of one upload of `path` into the folder.
    QVariantList upload(int kind, qint64 folderId, const QString &path, const QString &guid)
    {
        UploadFilesRequest request;
        request.guid = guid;
        request.paths = QStringList {path};
        request.parentId = folderId;
        request.taskId = kind == kDrive ? 0 : kAuditProject;
        QSignalSpy uploaded(hub(), &CDocumentCenter::signal_response_uploaddoc);
        if (!run([&] { hub()->uploadLocalFiles(kind, request); }) || uploaded.isEmpty())
            return {};
        return uploaded.last().at(1).toList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_local.isValid());
        QVERIFY(m_fixture.start());
    }

    // A file uploaded again under its name: replaced in the drive and in a
    // project (the same document, the new file, its size, one version
    // more), or kept beside it in a project ("name(1).txt", the old one
    // as it was). File names as a person's files carry them.
    void anUploadMeetingItsNameReadsBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("keepBoth");
        QTest::addColumn<QString>("text");
        struct Way
        {
            const char *tag;
            int kind;
            bool keepBoth;
        };
        const Way ways[] = {{"drive, replaced", kDrive, false}, {"project, replaced", kProjectDocs, false},
            {"project, kept beside", kProjectDocs, true}};
        const QStringList names {QStringLiteral("季度合同资料"),
            QString::fromUcs4(U"进度\U0001F680\U0001F600"), longText(QStringLiteral("长"), 60), kMarkup,
            QChar(0xFEFF) + QStringLiteral("标记")};
        const char *nameTags[] = {"chinese", "emoji", "60 characters", "markup", "leading mark"};
        for (const Way &way : ways) {
            for (int i = 0; i < names.size(); ++i)
                QTest::addRow("%s, %s", way.tag, nameTags[i]) << way.kind << way.keepBoth << names.at(i);
        }
    }
    void anUploadMeetingItsNameReadsBack()
    {
        QFETCH(int, kind);
        QFETCH(bool, keepBoth);
        QFETCH(QString, text);
        const qint64 folder = newFolder(kind, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(folder != 0, qPrintable(m_fixture.refusals()));
        const QString name = text + QStringLiteral(".txt");
        const QByteArray first("first");
        const QVariantList made = upload(kind, folder, localFile(name, first), QStringLiteral("g1"));
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().toMap().value(QStringLiteral("exists")).toBool(), false);
        const QList<DocumentRecord> before = titled(listed(kind, folder), name);
        QVERIFY2(before.size() == 1, qPrintable(m_fixture.refusals()));
        QCOMPARE(before.first().asize, qint64(first.size()));

        const QByteArray second("the second, longer text");
        const QVariantList met = upload(kind, folder, localFile(name, second), QStringLiteral("g2"));
        QCOMPARE(met.size(), 1);
        const QVariantMap conflict = met.first().toMap();
        QVERIFY(conflict.value(QStringLiteral("exists")).toBool());
        QCOMPARE(conflict.value(QStringLiteral("arcId")).toLongLong(), before.first().id);
        SameNameFilesRequest request;
        request.guid = QStringLiteral("g2");
        request.arcIds = {before.first().id};
        request.spaceFileIds = {conflict.value(QStringLiteral("spaceFileId")).toLongLong()};
        QVERIFY(request.spaceFileIds.first() != 0);
        QVERIFY(run([&] {
            if (keepBoth)
                hub()->keepBothFiles(0, request);
            else
                hub()->coverFiles(kind, request);
        }));

        const QList<DocumentNode> after = listed(kind, folder);
        const QList<DocumentRecord> old = titled(after, name);
        QVERIFY2(old.size() == 1, qPrintable(m_fixture.refusals()));
        QCOMPARE(old.first().id, before.first().id);
        const DocumentRecord *changed = &old.first();
        QList<DocumentRecord> beside;
        if (keepBoth) {
            // The one met stays as it was.
            QCOMPARE(old.first().resource, before.first().resource);
            QCOMPARE(old.first().asize, before.first().asize);
            beside = titled(after, text + QStringLiteral("(1).txt"));
            QVERIFY2(beside.size() == 1, qPrintable(m_fixture.refusals()));
            QVERIFY(beside.first().id != before.first().id);
            changed = &beside.first();
        } else {
            QCOMPARE(old.first().version, before.first().version + 1);
        }
        QCOMPARE(changed->resource, request.spaceFileIds.first());
        QCOMPARE(changed->asize, qint64(second.size()));
    }

    // A project file copied into a drive folder that holds one of its name,
    // then moved over it: that document takes the file and its size, one
    // version more; the one moved is gone from its folder.
    void aDocumentMovedOverItsNameReadsBack()
    {
        const qint64 source = newFolder(kDrive, QStringLiteral("移动来源"));
        const qint64 target = newFolder(kDrive, QStringLiteral("移动目标"));
        QVERIFY(source != 0 && target != 0);
        const QString name
            = QChar(0xFEFF) + QStringLiteral("<img src=x>移动") + QString::fromUcs4(U"\U0001F600.txt");
        QVERIFY(upload(kDrive, target, localFile(name, "old"), QStringLiteral("m1")).size() == 1);
        QVERIFY(upload(kDrive, source, localFile(name, "the moved one"), QStringLiteral("m2")).size() == 1);
        const QList<DocumentRecord> there = titled(listed(kDrive, target), name);
        const QList<DocumentRecord> moving = titled(listed(kDrive, source), name);
        QVERIFY(there.size() == 1 && moving.size() == 1);

        QSignalSpy copied(hub(), &CDocumentCenter::signal_response_copyto);
        QVERIFY(run([&] { hub()->copyTo(QStringLiteral("move"), target, {moving.first().id}); }));
        QVERIFY2(!copied.isEmpty(), qPrintable(m_fixture.refusals()));
        const QVariantList met = copied.last().at(1).toList();
        QCOMPARE(met.size(), 1);
        const QVariantMap conflict = met.first().toMap();
        QVERIFY(conflict.value(QStringLiteral("exists")).toBool());
        QCOMPARE(conflict.value(QStringLiteral("arcId")).toLongLong(), there.first().id);
        QCOMPARE(conflict.value(QStringLiteral("oldId")).toLongLong(), moving.first().id);

        QSignalSpy moved(hub(), &CDocumentCenter::signal_response_moveDocment);
        QVERIFY(run([&] {
            hub()->moveReplacing(kDrive, conflict.value(QStringLiteral("arcId")).toLongLong(),
                conflict.value(QStringLiteral("oldId")).toLongLong());
        }));
        QVERIFY2(!moved.isEmpty() && moved.last().at(1).toBool(), qPrintable(m_fixture.refusals()));
        const QList<DocumentRecord> replaced = titled(listed(kDrive, target), name);
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().id, there.first().id);
        QCOMPARE(replaced.first().resource, moving.first().resource);
        QCOMPARE(replaced.first().asize, moving.first().asize);
        QCOMPARE(replaced.first().version, there.first().version + 1);
        QVERIFY(titled(listed(kDrive, source), name).isEmpty());
    }

    // "还原" of each stored version in turn: the version leaves the list,
    // the document takes its file and size, and the file it held until
    // then is listed as a version.
    void aRestoredVersionReadsBack()
    {
        auto versions = [this](QList<DocumentVersionRecord> &out) {
            out.clear();
            return run([] { hub()->requestVersionList(kDrive, kVersionedFile); })
                && hub()->versionList(kVersionedFile, out);
        };
        const qint64 folder = m_fixture.live()
                                  .store()
                                  .row(QStringLiteral("arc"), kVersionedFile)
                                  .value(QStringLiteral("parentId"))
                                  .toLongLong();
        auto document = [this, folder](DocumentRecord &out) {
            for (const DocumentNode &node : listed(kDrive, folder)) {
                if (node.record.id == kVersionedFile) {
                    out = node.record;
                    return true;
                }
            }
            return false;
        };
        QList<DocumentVersionRecord> list;
        QVERIFY(versions(list));
        QVERIFY(list.size() >= 2);
        const int count = list.size();
        for (int round = 0; round < 2; ++round) {
            DocumentRecord before;
            QVERIFY(document(before));
            const DocumentVersionRecord picked = list.last();
            QVERIFY(run([&] { hub()->restoreVersion(kDrive, kVersionedFile, picked.id); }));
            QVERIFY(versions(list));
            QCOMPARE(list.size(), count);
            QSet<qint64> files;
            for (const DocumentVersionRecord &each : qAsConst(list)) {
                QVERIFY2(each.id != picked.id, qPrintable(m_fixture.refusals()));
                files.insert(each.fileId);
            }
            QVERIFY(files.contains(before.resource));
            DocumentRecord after;
            QVERIFY(document(after));
            QCOMPARE(after.resource, picked.fileId);
            QCOMPARE(after.asize, picked.fileSize);
            QCOMPARE(after.version, before.version + 1);
        }
    }

    // Documents saved into a drive folder from the sent and received ones:
    // copies of their titles, files and sizes.
    void sentDocumentsSavedIntoTheDriveReadBack()
    {
        const qint64 from = newFolder(kDrive, QStringLiteral("收发来源"));
        const qint64 into = newFolder(kDrive, QStringLiteral("收发保存"));
        QVERIFY(from != 0 && into != 0);
        const QString names[]
            = {QString::fromUcs4(U"合同\U0001F4C4.txt"), QChar(0xFEFF) + QStringLiteral("<img src=x>.txt")};
        QList<qint64> ids;
        QList<DocumentRecord> sources;
        for (const QString &name : names) {
            QVERIFY(upload(kDrive, from, localFile(name, name.toUtf8()), name).size() == 1);
            const QList<DocumentRecord> made = titled(listed(kDrive, from), name);
            QVERIFY(made.size() == 1);
            ids << made.first().id;
            sources << made.first();
        }
        QVERIFY(m_fixture.run([&] { CRecAndSendDocument::instance()->saveToMyDocument(ids, into); }));
        const QList<DocumentNode> saved = listed(kDrive, into);
        for (const DocumentRecord &source : qAsConst(sources)) {
            const QList<DocumentRecord> copy = titled(saved, source.title);
            QVERIFY2(copy.size() == 1, qPrintable(source.title + m_fixture.refusals()));
            QVERIFY(copy.first().id != source.id);
            QCOMPARE(copy.first().parentId, into);
            QCOMPARE(copy.first().resource, source.resource);
            QCOMPARE(copy.first().asize, source.asize);
        }
    }

    // Drive documents sent to a chat: the answer the contact picker sends
    // as cloud files names each with its title, type and size; each is the
    // chat's own copy, which its recipients may read, not the sender's.
    void documentsSentToAChatReadBack()
    {
        const qint64 folder = newFolder(kDrive, QStringLiteral("发送到聊天"));
        QVERIFY(folder != 0);
        const QString name = QChar(0xFEFF) + QString::fromUcs4(U"发送\U0001F680<img src=x>.txt");
        QVERIFY(upload(kDrive, folder, localFile(name, "sent"), QStringLiteral("s1")).size() == 1);
        const QList<DocumentRecord> made = titled(listed(kDrive, folder), name);
        QVERIFY(made.size() == 1);
        QSignalSpy sent(CWebService::instance(), &CWebService::signal_response_sendonlinefile);
        QVERIFY(m_fixture.run([&] { CSendManager::instance()->sendDocuments({made.first().id}, 7); }));
        QVERIFY2(!sent.isEmpty(), qPrintable(m_fixture.refusals()));
        const QVariantList answer = sent.last().at(1).toMap().value(QStringLiteral("data")).toList();
        QCOMPARE(answer.size(), 1);
        DocumentRecord read;
        read.fromMap(answer.first().toMap());
        QVERIFY(read.id != 0 && read.id != made.first().id);
        QCOMPARE(read.title, name);
        QCOMPARE(read.atype, made.first().atype);
        QCOMPARE(read.asize, made.first().asize);
    }

    // A picture uploaded for the moment (the head-picture pages), then kept:
    // the answer the page reads names it with its title, file and size.
    void anUploadKeptReadsBack()
    {
        const QString name = QChar(0xFEFF) + QString::fromUcs4(U"头像\U0001F600<img src=x>.png");
        const QByteArray bytes("not really a picture, but bytes all the same");
        UploadFilesRequest request;
        request.guid = QStringLiteral("avatar");
        request.paths = QStringList {localFile(name, bytes)};
        QSignalSpy uploaded(CWebService::instance(), &CWebService::signal_response_tempuploadminedoc);
        QVERIFY(run([&] { hub()->copyToMyDrive(kDrive, request); }));
        QVERIFY2(!uploaded.isEmpty(), qPrintable(m_fixture.refusals()));
        const QVariantList made = uploaded.last().at(1).toMap().value(QStringLiteral("data")).toList();
        QCOMPARE(made.size(), 1);
        DocumentRecord temporary;
        temporary.fromMap(made.first().toMap());
        QCOMPARE(temporary.title, name);

        QSignalSpy kept(hub(), &CDocumentCenter::signal_response_uploadprojectdoc);
        QVERIFY(run(
            [&] { hub()->keepUploadedFiles(QVariant::fromValue<qint64>(temporary.id), {temporary.id}); }));
        QVERIFY2(!kept.isEmpty(), qPrintable(m_fixture.refusals()));
        QCOMPARE(kept.last().at(0).toLongLong(), temporary.id);
        const QVariantList answer = kept.last().at(1).toMap().value(QStringLiteral("data")).toList();
        QCOMPARE(answer.size(), 1);
        DocumentRecord read;
        read.fromMap(answer.first().toMap());
        QCOMPARE(read.id, temporary.id);
        QCOMPARE(read.title, name);
        QCOMPARE(read.resource, temporary.resource);
        QCOMPARE(read.asize, qint64(bytes.size()));
    }

    // Templates of the file-template library imported into a folder of a
    // project the user runs: a file and a folder with its files, each with
    // its title, type, file and size.
    void importedTemplatesReadBack()
    {
        constexpr qint64 kRunProject = 4960001; // the user is in charge
        constexpr qint64 kTemplateFile = 8760022; // 周报模板.txt
        constexpr qint64 kTemplateFolder = 8760014; // 结题报告, two files
        const qint64 folder = newFolder(kProjectDocs, QStringLiteral("导入的模板"), kRunProject);
        QVERIFY2(folder != 0, qPrintable(m_fixture.refusals()));
        QSignalSpy imported(CProjectManager::instance(), &CProjectManager::signal_response_importtemplate);
        QVariantMap tag;
        QVERIFY(m_fixture.run([&] {
            tag = CProjectManager::instance()->ImportTemplate(
                kRunProject, folder, {kTemplateFile, kTemplateFolder});
        }));
        QVERIFY(!imported.isEmpty());
        QCOMPARE(imported.last().at(0).toMap(), tag);
        QVERIFY2(imported.last().at(1).toBool(), qPrintable(imported.last().at(2).toString()));

        // What the library shows of each template, and its folder's files.
        auto templateRow
            = [this](qint64 id) { return m_fixture.live().store().row(QStringLiteral("arc"), id); };
        auto compare = [&](const QList<DocumentNode> &nodes, const QVariantMap &source) {
            const QList<DocumentRecord> copy
                = titled(nodes, source.value(QStringLiteral("title")).toString());
            if (copy.size() != 1)
                return false;
            return copy.first().id != source.value(QStringLiteral("id")).toLongLong()
                && copy.first().atype == source.value(QStringLiteral("atype")).toInt()
                && copy.first().asize == source.value(QStringLiteral("asize")).toLongLong()
                && copy.first().resource == source.value(QStringLiteral("_fileId")).toLongLong();
        };
        const QList<DocumentNode> top = listed(kProjectDocs, folder, kRunProject);
        QVERIFY2(compare(top, templateRow(kTemplateFile)), qPrintable(m_fixture.refusals()));
        QVERIFY(compare(top, templateRow(kTemplateFolder)));
        const qint64 copiedFolder
            = titled(top, templateRow(kTemplateFolder).value(QStringLiteral("title")).toString()).first().id;
        const QList<DocumentNode> inside = listed(kProjectDocs, copiedFolder, kRunProject);
        int files = 0;
        for (const QVariantMap &row : m_fixture.live().store().rows(QStringLiteral("arc"))) {
            if (row.value(QStringLiteral("parentId")).toLongLong() != kTemplateFolder)
                continue;
            ++files;
            QVERIFY2(compare(inside, row), qPrintable(row.value(QStringLiteral("title")).toString()));
        }
        QCOMPARE(files, 2);
        QCOMPARE(inside.size(), files);
    }
};

ORV_TEST_CLASS(TestWriteBackFiles, "net");
#include "tst_writebackfiles.moc"
