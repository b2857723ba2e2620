#include <support/testregistry.h>
#include <widgets/avataruploadrequest.h>

#include <QtTest>

class TestAvatarUploadRequest : public QObject
{
    Q_OBJECT
private slots:
    void request_data();
    void request();
};

void TestAvatarUploadRequest::request_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/home/me/头像.png";
    QTest::newRow("blanks and quotes") << "/tmp/my 'pic' \"1\".jpg";
}

void TestAvatarUploadRequest::request()
{
    QFETCH(QString, path);
    const QVariantMap request = avatarUploadRequest(path);
    QCOMPARE(request.keys(),
        (QStringList {QStringLiteral("isFolder"), QStringLiteral("param"), QStringLiteral("parentId")}));
    QCOMPARE(request.value(QStringLiteral("param")).userType(), int(QMetaType::QStringList));
    QCOMPARE(request.value(QStringLiteral("param")).toStringList(), QStringList {path});
    QCOMPARE(request.value(QStringLiteral("parentId")).userType(), int(QMetaType::Int));
    QCOMPARE(request.value(QStringLiteral("parentId")).toInt(), 0);
    QCOMPARE(request.value(QStringLiteral("isFolder")).userType(), int(QMetaType::Int));
    QCOMPARE(request.value(QStringLiteral("isFolder")).toInt(), 0);
    QVERIFY(!request.contains(QStringLiteral("guid")));
    QCOMPARE(kAvatarUploadDocumentKind, 1);
}

ORV_TEST_CLASS(TestAvatarUploadRequest);
#include "tst_avataruploadrequest.moc"
