// A project's and a company's documents on the local service: a name that
// begins with U+FEFF comes back whole.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonDocument>
#include <QtTest>

using namespace devtest;

namespace {

const QString kPage = QStringLiteral("/tc/taskService/findTaskArcTreeByParent");
const QString kNewFolder = QStringLiteral("/tc/taskService/addArcFolder");

// 个人学习计划, run by the seeded user.
const QString kProject = QStringLiteral("4000021");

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
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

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
