// The write-and-read-back table holds every request kind once: a writing
// kind beside its read-back case, a writing kind with the reason it has
// none, or a kind that only reads; and every case it names exists.
#include "writeback.h"

#include <core/methodtype.h>
#include <support/testregistry.h>

#include <QHash>
#include <QMetaMethod>
#include <QSet>
#include <QTest>

namespace {

const int kAllKinds[] = {
#define ORV_KIND(group, name, value, shown) value,
#define ORV_KIND_REPLY(group, name, value, shown, signal) value,
#include <core/kinds/kinds.def>
#undef ORV_KIND
#undef ORV_KIND_REPLY
};

} // namespace

class TestWriteBackTable : public QObject
{
    Q_OBJECT

private slots:
    void everyKindIsWrittenAndReadBackOrHasItsReason()
    {
        QHash<int, int> listed;
        QSet<int> written;
        for (const writeback::Row &row : writeback::rows()) {
            if (!written.contains(row.writeKind))
                ++listed[row.writeKind];
            written.insert(row.writeKind);
            QVERIFY2(qstrlen(row.fields) > 0, qPrintable(methodTypeName(row.writeKind)));
        }
        for (const writeback::Unread &out : writeback::unread()) {
            ++listed[out.kind];
            QVERIFY2(qstrlen(out.reason) > 0, qPrintable(methodTypeName(out.kind)));
            // A writing kind is read back or has a reason for good.
            QVERIFY2(!QByteArray(out.reason).contains("not yet"), qPrintable(methodTypeName(out.kind)));
        }
        for (int kind : writeback::readOnly())
            ++listed[kind];
        for (int kind : kAllKinds)
            QVERIFY2(listed.value(kind) == 1, qPrintable(methodTypeName(kind)));
        QCOMPARE(listed.size(), int(sizeof(kAllKinds) / sizeof(kAllKinds[0])));
    }

    // Each row names a case of a registered class that holds it.
    void everyCaseTheTableNamesExists()
    {
        QHash<QString, const QMetaObject *> classes;
        std::vector<std::unique_ptr<QObject>> made;
        for (const orvtest::TestEntry &entry : orvtest::registry()) {
            const QString name = QString::fromLatin1(entry.name);
            if (name.startsWith(QLatin1String("TestWriteBack"))
                && name != QLatin1String("TestWriteBackTable")) {
                made.push_back(entry.create());
                classes.insert(name, made.back()->metaObject());
            }
        }
        for (const writeback::Row &row : writeback::rows()) {
            const QStringList parts = QString::fromLatin1(row.testCase).split(QStringLiteral("::"));
            QVERIFY2(parts.size() == 2 && classes.contains(parts.at(0)), row.testCase);
            const QByteArray slot = parts.at(1).toLatin1() + "()";
            QVERIFY2(classes.value(parts.at(0))->indexOfSlot(slot.constData()) >= 0, row.testCase);
        }
    }
};

ORV_TEST_CLASS(TestWriteBackTable);
#include "tst_writebacktable.moc"
