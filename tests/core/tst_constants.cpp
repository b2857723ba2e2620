/*
 * Guards constants that other code uses by position or joins as plain text. The operation texts
 * are looked up by id and the weekday names by Qt's day number less one, so inserting or
 * reordering entries shifts the results. The folder constants are checked by appending a file name
 * directly.
 */
#include <core/constants.h>
#include <core/kitconstants.h>
#include <support/testregistry.h>

#include <QtTest>

class TestConstants : public QObject
{
    Q_OBJECT
private slots:
    void fileOperationTexts_data();
    void fileOperationTexts();
    void weekdayOfDate_data();
    void weekdayOfDate();
    void kitFoldersTakeAFileName();
};

void TestConstants::fileOperationTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "下载";
    QTest::newRow("copy to") << 11 << "复制到";
    // Ids 11 and 13 share one text, as do 15 and 16, so a text cannot be mapped back to a single
    // id.
    QTest::newRow("copy to again") << 13 << "复制到";
    QTest::newRow("copy link") << 15 << "复制链接";
    QTest::newRow("copy link again") << 16 << "复制链接";
    QTest::newRow("separator") << 25 << "";
    QTest::newRow("last") << 26 << "永久删除";
}

void TestConstants::fileOperationTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    // Ids run from 0 to 26; the size check catches an entry added or dropped between the sampled
    // rows.
    QCOMPARE(int(kFileOperationTexts.size()), 27);
    QCOMPARE(kFileOperationTexts.at(id), text);
}

void TestConstants::weekdayOfDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("monday") << QDate(2024, 2, 5) << "一";
    QTest::newRow("saturday") << QDate(2024, 2, 10) << "六";
    QTest::newRow("sunday") << QDate(2024, 2, 11) << "日";
}

void TestConstants::weekdayOfDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(kWeekdayNames.size(), 7);
    // QDate counts Monday as 1 and Sunday as 7, hence the minus one: 2024-02-11 is a Sunday, so 7
    // becomes index 6, the last name.
    QCOMPARE(kWeekdayNames.at(date.dayOfWeek() - 1), name);
}

void TestConstants::kitFoldersTakeAFileName()
{
    // The folders are joined to a file name as they are, so they must end in
    // this platform's separator.
    QCOMPARE(QString::fromStdWString(kImageFolder + L"a.png"), QStringLiteral("image/a.png"));
    QCOMPARE(QString::fromStdWString(kAudioFolder + L"b.aac"), QStringLiteral("audio/b.aac"));
    // The prefix test accepts both http and https.
    QVERIFY(QString::fromStdString(kImAppServerAddress).startsWith(QLatin1String("http")));
}

ORV_TEST_CLASS(TestConstants);
#include "tst_constants.moc"
