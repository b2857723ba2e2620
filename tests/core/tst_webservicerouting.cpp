// Reply routing of CWebService: every request kind reaches the response
// signals listed for it in tests/support/data/core/methodtypes.tsv, in that order,
// and no other signal; the name table gives every kind its name.
#include "tst_webservicefixture.h"

#include <core/methodtype.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

namespace {

// One parsed line of the data file. An empty signalNames means that the kind must reach no signal
// at all.
struct KindRow
{
    int value;
    QString name;
    QStringList signalNames;
};

// Rows of (value, name, signals in order or "-") as listed in the data file.
QVector<KindRow> readKindRows()
{
    QVector<KindRow> rows;
    QFile file(orvtest::dataPath(QStringLiteral("core/methodtypes.tsv")));
    // A file that cannot be opened gives an empty list, not an error here; the size check in
    // dataFileIsComplete() is what reports it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd()) {
        // Trimming also strips a trailing tab, so a row with an empty last field is left with two
        // fields and is skipped below. A kind without signals therefore needs the "-".
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            continue;
        KindRow row;
        // Text that is no number becomes 0, which dataFileIsComplete() notices in any row but the
        // first.
        row.value = fields.at(0).toInt();
        row.name = fields.at(1);
        if (fields.at(2) != QLatin1String("-"))
            row.signalNames = fields.at(2).split(QLatin1Char(','));
        rows.append(row);
    }
    return rows;
}

} // namespace

using orvtest::ResponseRecorder;

class TestWebServiceRouting : public QObject
{
    Q_OBJECT
private slots:
    void dataFileIsComplete();
    void routesEveryKind_data();
    void routesEveryKind();
    void nameTable_data();
    void nameTable();
    void pictureTagThatIsNoNumber();
};

// Requires the values to run 0, 1, 2 and so on up to kMethodTypeCount - 1, so a skipped, repeated
// or misplaced row fails here instead of quietly shrinking the data-driven tests.
void TestWebServiceRouting::dataFileIsComplete()
{
    const QVector<KindRow> rows = readKindRows();
    QCOMPARE(rows.size(), kMethodTypeCount);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).value, i);
}

void TestWebServiceRouting::routesEveryKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");
    for (const KindRow &row : readKindRows())
        QTest::addRow("%d %s", row.value, qPrintable(row.name)) << row.value << row.signalNames;
    // Kinds the system never sends reach no signal.
    QTest::newRow("unknown -1") << -1 << QStringList();
    QTest::newRow("unknown 302") << 302 << QStringList();
    QTest::newRow("unknown 100000") << 100000 << QStringList();
}

// Hands a ready-made map straight to dispatchResponse(), so routing is tested without a server or
// a reply.
void TestWebServiceRouting::routesEveryKind()
{
    QFETCH(int, type);
    QFETCH(QStringList, expected);

    CWebService service;
    // With a direct connection the recorder has noted each signal by the time dispatchResponse()
    // returns, so no event loop has to run before the comparison.
    ResponseRecorder recorder(&service, Qt::DirectConnection);
    // Rows that expect no signal would pass trivially if the recorder had failed to connect, hence
    // this lower bound.
    QVERIFY(recorder.connectedCount > 280);

    // A numeric text, so that the picture rule can read an id from it.
    const QVariant tag = QStringLiteral("4711");
    QNetworkRequest request;
    request.setAttribute(QNetworkRequest::Attribute(QNetworkRequest::User + 1), tag);
    QVariantMap dataMap;
    dataMap.insert(QStringLiteral("code"), QStringLiteral("200"));
    dataMap.insert(QStringLiteral("data"), QVariantList {1, 2});
    service.dispatchResponse(dataMap, type, request);

    // Comparing whole lists checks names, order and number of emissions together.
    QCOMPARE(recorder.names(), expected);

    const auto emissions = recorder.emissions();
    for (const auto &emission : emissions) {
        // This signal carries no arguments, so it has to be told apart before args.at(0) is read.
        if (emission.name == QLatin1String("signal_response_jumpToFriend")) {
            QVERIFY(emission.args.isEmpty());
        } else if (emission.name == QLatin1String("signal_response_getbitmap")) {
            // The text tag "4711" arrives here as the number 4711, while the other signals pass
            // the tag on unchanged.
            QCOMPARE(emission.args.at(0).toLongLong(), 4711LL);
            QCOMPARE(emission.args.at(1).toMap(), dataMap);
        } else {
            QCOMPARE(emission.args.at(0), tag);
            QCOMPARE(emission.args.at(1).toMap(), dataMap);
        }
    }
}

void TestWebServiceRouting::nameTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    for (const KindRow &row : readKindRows())
        QTest::addRow("%d", row.value) << row.value << row.name;
}

void TestWebServiceRouting::nameTable()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(methodTypeName(type), name);
}

// A picture tag such as "abc" still produces one signal, with the id 0.
void TestWebServiceRouting::pictureTagThatIsNoNumber()
{
    CWebService service;
    ResponseRecorder recorder(&service, Qt::DirectConnection);
    QNetworkRequest request;
    request.setAttribute(QNetworkRequest::Attribute(QNetworkRequest::User + 1), QStringLiteral("abc"));
    service.dispatchResponse({}, MethodType_GetBitMap, request);
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.emissions().at(0).args.at(0).toLongLong(), 0LL);

    // A request without a tag passes an invalid variant on.
    recorder.clear();
    service.dispatchResponse({}, MethodType_GetProjects, QNetworkRequest());
    QCOMPARE(recorder.count(), 1);
    QVERIFY(!recorder.emissions().at(0).args.at(0).isValid());

    // Names of unknown kinds contain the number, so two different unknown kinds stay
    // distinguishable.
    QVERIFY(methodTypeName(302) != methodTypeName(-1));
    QVERIFY(methodTypeName(302).contains(QLatin1String("302")));
}

ORV_TEST_CLASS(TestWebServiceRouting, "net");
#include "tst_webservicerouting.moc"
