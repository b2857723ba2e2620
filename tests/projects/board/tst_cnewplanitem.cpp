// The board's "新建任务组" row: its button opens the task-group dialog for
// the board's owner through the frame's opener (installed by the dialog's
// library, linked whole as in the program), and the group saved there goes to
// the service under that owner.
#include <projects/board/cnewplanitem.h>
#include <projects/pages/cnewplanwidget.h>

#include <projects/csummarymanager.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kAdd = QStringLiteral("/tc/schedule/summaryService/add");

} // namespace

class TestNewPlanItem : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A failed check in init() makes QtTest skip the test function for that row, so no test
        // runs against a service that did not start.
        QVERIFY(m_service.start());
        CSummaryManager::instance();
    }
    void rowOpensDialogForItsOwner_data();
    void rowOpensDialogForItsOwner();
    void screenshot();

private:
    servicetest::ServiceFixture m_service;
};

void TestNewPlanItem::rowOpensDialogForItsOwner_data()
{
    QTest::addColumn<qint64>("ownerId");
    QTest::addColumn<int>("ownerKind");
    QTest::newRow("company") << qint64(3000001) << 40010001;
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. An id passed
    // through a double on its way to the request would arrive as 9007199254740992 and fail the
    // resourceId comparison.
    QTest::newRow("project") << Q_INT64_C(9007199254740993) << 10010001;
}

void TestNewPlanItem::rowOpensDialogForItsOwner()
{
    QFETCH(qint64, ownerId);
    QFETCH(int, ownerKind);
    CNewPlanItem row;
    row.setProjectId(ownerId, ownerKind);
    row.show();
    row.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    // The QPointer turns null when the dialog is deleted, which the last check of this test waits
    // for. The cast gives null for no popup or for a popup of another class.
    QPointer<CNewPlanWidget> dialog
        = qobject_cast<CNewPlanWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QVERIFY(!dialog->isEditing());
    dialog->findChild<QLineEdit *>(QStringLiteral("lineName"))->setText(QStringLiteral("公司计划"));
    // The reply is set before the click, so it is in place when apply sends the request.
    m_service.answer(kAdd, R"({"summaryBean":{"id":4200010},"itemList":[]})");
    dialog->findChild<QPushButton *>(QStringLiteral("apply"))->click();
    const auto sent = m_service.requestsTo(kAdd);
    // value(0) of an empty list is a default request, so a save that sent nothing fails the
    // comparisons below instead of reading past the end.
    const QVariantMap body = QJsonDocument::fromJson(sent.value(0).body).toVariant().toMap();
    QCOMPARE(body.value(QStringLiteral("resourceId")).toString(), QString::number(ownerId));
    QCOMPARE(body.value(QStringLiteral("resourceType")).toString(), QString::number(ownerKind));
    // Closing is not enough here: the dialog has to be destroyed after the save, and QTRY_VERIFY
    // runs the event loop while it waits for that.
    QTRY_VERIFY(!dialog);
}

void TestNewPlanItem::screenshot()
{
    CNewPlanItem row;
    row.resize(350, 120);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(orvtest::saveWindowShot(&row, QStringLiteral("projects_cnewplanitem")));
}

ORV_TEST_CLASS(TestNewPlanItem, "net");

#include "tst_cnewplanitem.moc"
