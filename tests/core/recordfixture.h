// Fixture access for the record reader tests.
//
// Fixture files under tests/support/data/records/ are replies as the service writes
// them; they are decoded through CJsonHelper::parseJson exactly as replies
// are, so long ids reach the readers as the digit texts they really get.
// Table-driven tests name an object of a fixture by a path and read one field
// of the record through a probe:
//
//     void readers_data() { orvtest::addRecordProbeColumns(); QTest::newRow(...) << ...; }
//     void readers() { orvtest::checkRecordProbeRow(); }
//
//     QTest::newRow("id exact") << "picker.json" << "data/companys/0"
//                               << RECORD_FIELD(DepartmentMembersBean, r.id) << QVariant(qint64(...));
//
// The path "none" reads the record from an empty object.
#pragma once

#include <core/cjsonhelper.h>
#include <support/testregistry.h>

#include <QFile>
#include <QList>
#include <QMetaType>
#include <QTest>
#include <QVariant>

#include <functional>

// Reads a record from one object and returns the part of it a test compares.
using RecordProbe = std::function<QVariant(const QVariantMap &)>;
Q_DECLARE_METATYPE(RecordProbe)

// A probe that reads a fresh record of type Type from the object and returns
// `expr`, in which the record is `r`.
#define RECORD_FIELD(Type, expr)                                                                             \
    RecordProbe([](const QVariantMap &m) {                                                                   \
        Type r;                                                                                              \
        r.fromMap(m);                                                                                        \
        return QVariant(expr);                                                                               \
    })

namespace orvtest {

// The value at a slash-separated path of map keys and list positions
// ("data/list/0") in the decoded reply of tests/support/data/records/<file>; an
// invalid variant when the file is missing, is no JSON or the path leads
// nowhere.
inline QVariant recordFixtureAt(const QString &file, const QString &path)
{
    QFile f(dataPath(QStringLiteral("records/") + file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QVariantMap reply;
    if (!CJsonHelper::parseJson(reply, f.readAll()))
        return {};
    QVariant at = reply;
    for (const QString &step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (at.type() == QVariant::List)
            at = at.toList().value(step.toInt(), QVariant());
        else
            at = at.toMap().value(step);
    }
    return at;
}

// 64-bit ids as a variant list, for comparing id lists in a table.
inline QVariantList idVariants(const QList<qint64> &ids)
{
    QVariantList out;
    for (qint64 id : ids)
        out << QVariant(id);
    return out;
}

// The columns of a probe table: file, path, probe, expected.
inline void addRecordProbeColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("path");
    QTest::addColumn<RecordProbe>("probe");
    QTest::addColumn<QVariant>("expected");
}

// Runs the current row of a probe table: the path must name an object of
// the fixture, or be "none" for an empty object.
inline void checkRecordProbeRow()
{
    QFETCH(QString, file);
    QFETCH(QString, path);
    QFETCH(RecordProbe, probe);
    QFETCH(QVariant, expected);
    QVariantMap object;
    if (path != QLatin1String("none")) {
        const QVariant at = recordFixtureAt(file, path);
        QVERIFY2(at.type() == QVariant::Map, qPrintable(file + QLatin1Char(':') + path));
        object = at.toMap();
    }
    QCOMPARE(probe(object), expected);
}

} // namespace orvtest
