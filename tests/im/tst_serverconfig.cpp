// Server configuration values: the attributes of the first element of
// server_conf.txt, read anew on every call.
#include <app/imhost/imsdk/server_conf.h>
#include <support/testregistry.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestServerConfig : public QObject
{
    Q_OBJECT
private slots:
    void valuesOfTheFirstElement_data();
    void valuesOfTheFirstElement();
    void changedFileIsReadAtTheNextCall();
};

void TestServerConfig::valuesOfTheFirstElement_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The declaration follows the opening parenthesis directly: XML allows nothing, not even a
    // line break, in front of it.
    const QByteArray conf = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- private servers -->
<config kAppKey="0123" video_width="640" rts_record="">
    <inner audio_record="1"/>
</config>)";
    QTest::newRow("after declaration and comment") << conf << "kAppKey"
                                                   << "0123";
    // An empty value and a missing key both come back as an empty string, so a caller cannot tell
    // them apart.
    QTest::newRow("present but empty") << conf << "rts_record"
                                       << "";
    QTest::newRow("nested element is not read") << conf << "audio_record"
                                                << "";
    QTest::newRow("letter case counts") << conf << "KAPPKEY"
                                        << "";
    // The key stands only on the second element, b; the first has just x.
    QTest::newRow("second element is not read") << QByteArray(R"(<a x="1"/><b kAppKey="9"/>)") << "kAppKey"
                                                << "";
    // The start tag lacks its closing bracket. The attribute itself is complete, yet no value is
    // given.
    QTest::newRow("malformed file") << QByteArray(R"(<config kAppKey="0123")") << "kAppKey"
                                    << "";
    QTest::newRow("no element") << QByteArray("<!-- nothing -->") << "kAppKey"
                                << "";
}

void TestServerConfig::valuesOfTheFirstElement()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("server_conf.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes; the function opens the file by its path and could
    // otherwise miss them.
    file.close();
    QCOMPARE(
        QString::fromStdString(dvz_comp::GetServerConfigValueFrom(path.toStdString(), key.toStdString())),
        value);
}

void TestServerConfig::changedFileIsReadAtTheNextCall()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("server_conf.txt");
    // Both rounds write to the same path. A value remembered from the first would give 640 again
    // in the second, where 1280 is expected.
    for (const char *width : {"640", "1280"}) {
        QFile file(path);
        // Truncate drops the earlier content, so the file holds one element in the second round
        // too.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(R"(<c video_width=")") + width + R"("/>)");
        file.close();
        QCOMPARE(dvz_comp::GetServerConfigValueFrom(path.toStdString(), "video_width"), std::string(width));
    }
}

ORV_TEST_CLASS(TestServerConfig);
#include "tst_serverconfig.moc"
