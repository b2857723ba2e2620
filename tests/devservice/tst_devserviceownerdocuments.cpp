// A project's and a company's documents on the local service: what a change
// answers names the top folder the folder pages name (the owner's id), so the
// client files it where it lists; both kinds of owner move documents into
// their own recycle bin, list it, delete from it for good and empty it; and
// a name that begins with U+FEFF comes back whole.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonDocument>
#include <QtTest>

using namespace devtest;

namespace {

const QString kPage = QStringLiteral("/tc/taskService/findTaskArcTreeByParent");
const QString kNewFolder = QStringLiteral("/tc/taskService/addArcFolder");
const QString kToBin = QStringLiteral("/tc/taskService/moveTaskArcToRecycleBin");
const QString kBin = QStringLiteral("/tc/taskService/showTaskRecycleBin");
const QString kClearBin = QStringLiteral("/tc/taskService/clearTaskRecycleBin");
const QString kDeleteForGood = QStringLiteral("/tc/taskService/deleteTaskArc");

// 个人学习计划, run by the seeded user; 星河智造, the company the user owns;
// 办公室搬迁, a project the user is not in.
const QString kProject = QStringLiteral("4000021");
const QString kCompany = QStringLiteral("3000001");
const QString kOthersProject = QStringLiteral("4000006");

int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

QVariantList listOf(const HttpResult &result)
{
    const QVariant data = result.envelope.value(QStringLiteral("data"));
    return data.type() == QVariant::List ? data.toList()
                                         : data.toMap().value(QStringLiteral("list")).toList();
}

QStringList titlesOf(const HttpResult &result)
{
    QStringList titles;
    for (const QVariant &row : listOf(result))
        titles << row.toMap().value(QStringLiteral("title")).toString();
    return titles;
}

} // namespace

class TestDevServiceOwnerDocuments : public QObject
{
    Q_OBJECT
private:
    ServiceFixture fixture;
    QString token;

    HttpResult ask(const QString &path, QVariantMap headers, const QByteArray &body = QByteArray())
    {
        headers.insert(QStringLiteral("proxyUserToken"), token);
        return fixture.post(path, headers, body);
    }

    // The owner's top folder as the documents page lists it.
    HttpResult top(const QString &owner)
    {
        return ask(kPage,
            {{QStringLiteral("parentId"), owner}, {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("100")}});
    }

    // A new folder at the owner's top; its id, empty when refused.
    QString newFolder(const QString &owner, const QString &name)
    {
        const HttpResult made = ask(kNewFolder,
            {{QStringLiteral("taskId"), owner}, {QStringLiteral("parentId"), owner},
                {QStringLiteral("folder"), name}});
        return made.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("id")).toString();
    }

private slots:
    // A seeded document's colour tag is one the client draws a dot for
    // (0 grey to 6 red), as the service stores no other.
    void everySeededTagIsAColourTheRowsDraw()
    {
        const QVariantList rows = listOf(top(kCompany));
        QVERIFY(!rows.isEmpty());
        for (const QVariant &row : rows) {
            const QVariantMap document = row.toMap();
            const int tag = document.value(QStringLiteral("tag"), 0).toInt();
            QVERIFY2(tag >= 0 && tag <= 6,
                qPrintable(QStringLiteral("%1: tag %2")
                               .arg(document.value(QStringLiteral("title")).toString())
                               .arg(tag)));
        }
    }

    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void changesAtTheTopNameTheOwnerAsTheParent_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("headers"); // "@id": the new folder's id
        QTest::newRow("project: new folder") << kProject << kNewFolder
                                             << QVariantMap {{"taskId", kProject}, {"parentId", kProject},
                                                    {"folder", QStringLiteral("阶段成果")}};
        QTest::newRow("company: new folder") << kCompany << kNewFolder
                                             << QVariantMap {{"taskId", kCompany}, {"parentId", kCompany},
                                                    {"folder", QStringLiteral("阶段成果")}};
        QTest::newRow("project: new online document")
            << kProject << QStringLiteral("/tc/taskService/createTaskArc")
            << QVariantMap {{"parentId", kProject}, {"title", QStringLiteral("周报")}, {"arcType", "docx"}};
        QTest::newRow("company: rename")
            << kCompany << QStringLiteral("/tc/taskService/updateTaskArcTitle")
            << QVariantMap {{"arcId", "@id"}, {"title", QStringLiteral("成果汇总")}, {"parentId", kCompany}};
        QTest::newRow("project: moved to the top")
            << kProject << QStringLiteral("/tc/taskService/arcMoveFile")
            << QVariantMap {{"parentId", kProject}};
    }

    void changesAtTheTopNameTheOwnerAsTheParent()
    {
        QFETCH(QString, owner);
        QFETCH(QString, path);
        QFETCH(QVariantMap, headers);
        QByteArray body;
        if (path.endsWith(QLatin1String("arcMoveFile"))) {
            // A folder below another is moved up to the top.
            const QString outer = newFolder(owner, QStringLiteral("外层"));
            const HttpResult inner = ask(kNewFolder,
                {{QStringLiteral("taskId"), owner}, {QStringLiteral("parentId"), outer},
                    {QStringLiteral("folder"), QStringLiteral("内层")}});
            QCOMPARE(inner.envelope.value(QStringLiteral("data"))
                         .toMap()
                         .value(QStringLiteral("parentId"))
                         .toString(),
                outer);
            body = QJsonDocument::fromVariant(
                QVariantList {
                    inner.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("id"))})
                       .toJson();
        }
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            if (it.value() == QLatin1String("@id"))
                it.value() = newFolder(owner, QStringLiteral("待改名"));
        }
        const HttpResult answer = ask(path, headers, body);
        QCOMPARE(code(answer), 200);
        const QVariant data = answer.envelope.value(QStringLiteral("data"));
        const QVariantMap record
            = data.type() == QVariant::List ? data.toList().value(0).toMap() : data.toMap();
        QCOMPARE(record.value(QStringLiteral("parentId")).toString(), owner);
        // The page of the top lists it with the same parent.
        bool listed = false;
        for (const QVariant &row : listOf(top(owner))) {
            if (row.toMap().value(QStringLiteral("id")) == record.value(QStringLiteral("id"))) {
                listed = true;
                QCOMPARE(row.toMap().value(QStringLiteral("parentId")).toString(), owner);
            }
        }
        QVERIFY(listed);
    }

    void anOwnersBinTakesItsDocumentsBackAndLetsThemGo_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::newRow("project") << kProject;
        QTest::newRow("company") << kCompany;
    }

    void anOwnersBinTakesItsDocumentsBackAndLetsThemGo()
    {
        QFETCH(QString, owner);
        const QString first = newFolder(owner, QStringLiteral("旧资料"));
        const QString second = newFolder(owner, QStringLiteral("草稿"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        for (const QString &id : {first, second}) {
            const HttpResult moved = ask(
                kToBin, {{QStringLiteral("taskId"), owner}, {QStringLiteral("arcIds"), QStringList {id}}});
            QCOMPARE(code(moved), 200);
        }
        QVERIFY(!titlesOf(top(owner)).contains(QStringLiteral("旧资料")));
        const QVariantMap page {{QStringLiteral("taskId"), owner},
            {QStringLiteral("start"), QStringLiteral("0")},
            {QStringLiteral("pageSize"), QStringLiteral("30")}};
        QCOMPARE(titlesOf(ask(kBin, page)), (QStringList {QStringLiteral("草稿"), QStringLiteral("旧资料")}));

        const HttpResult gone
            = ask(kDeleteForGood, {}, QJsonDocument::fromVariant(QVariantList {first}).toJson());
        QCOMPARE(code(gone), 200);
        QCOMPARE(titlesOf(ask(kBin, page)), QStringList {QStringLiteral("草稿")});
        QCOMPARE(code(ask(kClearBin, {{QStringLiteral("taskId"), owner}})), 200);
        QCOMPARE(titlesOf(ask(kBin, page)), QStringList());
    }

    void anotherOwnersDocumentsAndBinStayClosed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("code");
        QTest::newRow("a project of others' bin") << kBin << kOthersProject << 403;
        QTest::newRow("a company's document into a project's bin") << kToBin << kProject << 403;
        QTest::newRow("a project's document into its company's bin") << kToBin << kCompany << 403;
    }

    // A document goes only into the bin of its own owner, and only a member
    // sees an owner's bin.
    void anotherOwnersDocumentsAndBinStayClosed()
    {
        QFETCH(QString, path);
        QFETCH(QString, owner);
        QFETCH(int, code);
        const QString companyDocument = newFolder(kCompany, QStringLiteral("公司的"));
        const QString projectDocument = newFolder(kProject, QStringLiteral("项目的"));
        QVariantMap headers {{QStringLiteral("taskId"), owner},
            {QStringLiteral("start"), QStringLiteral("0")},
            {QStringLiteral("pageSize"), QStringLiteral("30")}};
        if (path == kToBin)
            headers.insert(QStringLiteral("arcIds"),
                QStringList {owner == kProject ? companyDocument : projectDocument});
        QCOMPARE(::code(ask(path, headers)), code);
        QVERIFY(titlesOf(top(kCompany)).contains(QStringLiteral("公司的")));
        QVERIFY(titlesOf(top(kProject)).contains(QStringLiteral("项目的")));
    }

    // Headers and stored rows keep it: Qt's readers drop a U+FEFF that
    // begins a string's bytes, so the service writes it escaped.
    void aNameBeginningWithAByteOrderMarkComesBackWhole()
    {
        const QString name = QString(QChar(0xFEFF)) + QStringLiteral("合同") + QChar(0xFEFF);
        const QString id = newFolder(kProject, name);
        QVERIFY(!id.isEmpty());
        QVERIFY(titlesOf(top(kProject)).contains(name));
        QVERIFY(!titlesOf(top(kProject)).contains(QStringLiteral("合同")));
    }
};

ORV_TEST_CLASS(TestDevServiceOwnerDocuments, "net");
#include "tst_devserviceownerdocuments.moc"
