// The reimbursement application with the real CExpenseManager on the
// loopback service: every row ticked after a load with its sum, ticking and
// unticking rows and the header, what "提交" sends, the notices of an
// accepted and of a conflicting claim, the service's message for another
// refusal, and the approvers (a second answer replaces the first).
#include "financeworld.h"

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/claims/csqbxwidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

// The first path answers with the entries the dialog lists, the second takes the claim. Tests
// script their answers and count requests by these paths, so both must match what the manager asks
// for.
const QString kUnclaimedPath = QStringLiteral("/tc/taskAccountService/listRecordByExpenditure");
const QString kClaimPath = QStringLiteral("/tc/taskAccountService/saveTrialRecord");

// Builds the list reply from pairs of entry id and amount. The other fields are the same in each
// entry, so a test can tell rows apart by id and sum alone.
QByteArray unclaimed(const QList<QPair<qint64, double>> &entries)
{
    QVariantList list;
    for (const auto &entry : entries)
        list << QVariantMap {{"id", entry.first}, {"taskId", kProject}, {"recordType", "T00003"},
            {"accountMoney", entry.second}, {"accountDate", "1796832000000"}, {"createName", "周建国"},
            {"consumptionName", "交通"}, {"participantNameList", QStringList {"李娜"}}};
    return servicetest::ServiceFixture::json(QVariantMap {{"list", list}});
}

// Ticks a row as a person would. The point is given because QTest otherwise clicks the middle of
// the widget, and a check box takes a click just on its own hit area.
void click(CZmInfoItem *row)
{
    QTest::mouseClick(row->checkBox(), Qt::LeftButton, {}, QPoint(7, 10));
}

} // namespace

// Each test starts with the same project, two approvers and entries 901 and 902. A test that needs
// other entries scripts a new answer before open(), and one that needs a refusal or a changed
// reload scripts it after open().
class TestSqbxWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadTicksEveryRowAndTicking();
    void submitSendsTheTickedIdsInRowOrder();
    void nothingTickedOnlyCloses();
    void acceptedClaimClosesAndLeavesTheNotice();
    void conflictShowsItsNoticeAndReloads();
    void otherRefusalShowsTheServicesMessage();
    void approversReplacedByALaterAnswer();
    void emptyPage();

private:
    bool open(QPointer<CSqbxWidget> &dialog);

    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestSqbxWidget::init()
{
    // The fixture and the world are members shared by all the test functions, so the world is
    // emptied here before it is filled again.
    m_world = FinanceWorld();
    m_world.addProject(kProject, kCompany, {});
    m_world.addApprover(kCompany, {70001, 1000002, QStringLiteral("林雨桐")});
    m_world.addApprover(kCompany, {70002, 1000027, QStringLiteral("曾雨萱")});
    QVERIFY(m_world.start(m_service));
    QVERIFY(m_world.cacheProject(kProject));
    // The amounts 12.5 and 7 make the sum of 19.50 that the tests expect after a load. A later
    // answer for the same path takes the place of this one.
    m_service.answer(kUnclaimedPath, unclaimed({{901, 12.5}, {902, 7}}));
}

void TestSqbxWidget::cleanup()
{
    // Popups can be stacked, so the current one is asked for again after each delete. The loop
    // relies on a deleted popup no longer being the current one.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
}

// Returns true once both the entries and the approvers have arrived, so the callers may read rows
// and names at once. The caller passes a QPointer because the dialog deletes itself on closing,
// and the pointer then turns null.
bool TestSqbxWidget::open(QPointer<CSqbxWidget> &dialog)
{
    dialog = new CSqbxWidget;
    // Closing frees the dialog, which is why tests that close it accept either a null pointer or a
    // hidden dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // Both spies must exist before setTaskId(), which sets off the requests; a signal sent before
    // its spy exists is not counted.
    QSignalSpy list(CWebService::instance(), &CWebService::signal_response_getxmwbxzmList);
    QSignalSpy approvers(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    dialog->setTaskId(kProject);
    // The approvers may arrive while the list is still awaited. QSignalSpy::wait() looks just for
    // a new signal, so without the count check it would sit out its 5 seconds and fail.
    return list.wait(5000) && (approvers.count() > 0 || approvers.wait(5000));
}

void TestSqbxWidget::loadTicksEveryRowAndTicking()
{
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    QCOMPARE(dialog->rowIds(), (QList<qint64> {901, 902}));
    QVERIFY(dialog->header()->isSelected());
    QVERIFY(dialog->row(901)->isSelected() && dialog->row(902)->isSelected());
    QCOMPARE(dialog->sumText(), QStringLiteral("19.50"));

    click(dialog->row(901));
    // One unticked row is enough to untick the header, and the sum loses that row: 19.50 - 12.50 =
    // 7.00. Ticking the row again restores both.
    QVERIFY(!dialog->header()->isSelected());
    QCOMPARE(dialog->sumText(), QStringLiteral("7.00"));
    click(dialog->row(901));
    QVERIFY(dialog->header()->isSelected());
    QCOMPARE(dialog->sumText(), QStringLiteral("19.50"));

    // The header was ticked, so this click unticks both rows; the next one ticks them again.
    click(dialog->header());
    QVERIFY(!dialog->row(901)->isSelected() && !dialog->row(902)->isSelected());
    QCOMPARE(dialog->sumText(), QStringLiteral("0.00"));
    click(dialog->header());
    QCOMPARE(dialog->sumText(), QStringLiteral("19.50"));
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("finance_claim_application")));
}

void TestSqbxWidget::submitSendsTheTickedIdsInRowOrder()
{
    // The ids are neither rising nor falling, so a claim that sorted them would be noticed. With
    // 903 unticked, the order of the rows leaves 905, 904.
    m_service.answer(kUnclaimedPath, unclaimed({{905, 1}, {903, 2}, {904, 3}}));
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    click(dialog->row(903));
    QSignalSpy claimed(CExpenseManager::instance(), &CExpenseManager::signal_sqbxxmzm);
    dialog->findChild<QPushButton *>(QStringLiteral("tjButton"))->click();
    QVERIFY(claimed.wait(5000));
    const auto request = m_service.server.requestsTo(kClaimPath).first();
    // The body is a bare JSON array with the ids as strings; the project travels in a request
    // header instead.
    QCOMPARE(QJsonDocument::fromJson(request.body).toVariant().toList(), (QVariantList {"905", "904"}));
    QCOMPARE(servicetest::headerText(request, "taskId").toLongLong(), kProject);
}

void TestSqbxWidget::nothingTickedOnlyCloses()
{
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    // A load leaves each row ticked, so one click on the header clears them all.
    click(dialog->header());
    dialog->findChild<QPushButton *>(QStringLiteral("tjButton"))->click();
    QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
    // Outstanding replies are let in before the count, since a claim sent late would otherwise
    // slip past the check for zero requests.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kClaimPath).size(), 0);
}

void TestSqbxWidget::acceptedClaimClosesAndLeavesTheNotice()
{
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    QSignalSpy claimed(CExpenseManager::instance(), &CExpenseManager::signal_sqbxxmzm);
    dialog->findChild<QPushButton *>(QStringLiteral("tjButton"))->click();
    QVERIFY(claimed.wait(5000));
    QTRY_VERIFY(dialog.isNull() || !dialog->isVisible());
    // The notice is found through the widget manager, not through the dialog, because it has to
    // outlast the dialog that has just closed.
    auto *notice = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    // A success, told with the success picture rather than the warning one,
    // and where to find the claim.
    QVERIFY(notice->showsSuccessIcon());
    QVERIFY2(shownTexts(notice).contains(QStringLiteral("你报销的申请已提交成功")),
        qPrintable(shownTexts(notice)));
    QVERIFY(shownTexts(notice).contains(QStringLiteral("【公司-我发起的】")));
}

void TestSqbxWidget::conflictShowsItsNoticeAndReloads()
{
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    // Both answers are scripted after open(), so the dialog still shows 901 and 902 when it
    // submits. The claim is refused with 417, and the reload that follows finds just 902.
    m_service.answer(kClaimPath, QByteArray("null"), 417, QStringLiteral("部分账目已被提交"));
    m_service.answer(kUnclaimedPath, unclaimed({{902, 7}}));
    // This spy is made after the first load, so the signal it waits for can only come from the
    // reload.
    QSignalSpy list(CWebService::instance(), &CWebService::signal_response_getxmwbxzmList);
    dialog->findChild<QPushButton *>(QStringLiteral("tjButton"))->click();
    QVERIFY(list.wait(5000));
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup()));
    QCOMPARE(dialog->rowIds(), (QList<qint64> {902}));
    QCOMPARE(dialog->sumText(), QStringLiteral("7.00"));
}

void TestSqbxWidget::otherRefusalShowsTheServicesMessage()
{
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    // With 500 instead of 417 the dialog shows the service's own text and keeps its rows as they
    // were.
    m_service.answer(kClaimPath, QByteArray("null"), 500, QStringLiteral("审批流程未配置"));
    QSignalSpy refused(CExpenseManager::instance(), &CExpenseManager::signal_sqbxxmzm_failed);
    dialog->findChild<QPushButton *>(QStringLiteral("tjButton"))->click();
    QVERIFY(refused.wait(5000));
    // The dialog shows the tip from its own slot of the refusal, which may
    // run after the spy has counted it.
    QTRY_COMPARE(currentTip(), QStringLiteral("审批流程未配置"));
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->rowIds(), (QList<qint64> {901, 902}));
}

void TestSqbxWidget::approversReplacedByALaterAnswer()
{
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    // The names come in the reverse of the order in which init() added them, so the order here is
    // the dialog's or the manager's and not that of the calls.
    QCOMPARE(dialog->approverNames(), (QStringList {"曾雨萱", "林雨桐"}));
    QSignalSpy approvers(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    CExpenseManager::instance()->requestListTaskTrialMember(kCompany, 1);
    QVERIFY(approvers.wait(5000));
    // A list that was added to instead of replaced would hold four names here.
    QCOMPARE(dialog->approverNames(), (QStringList {"曾雨萱", "林雨桐"}));
}

void TestSqbxWidget::emptyPage()
{
    m_service.answer(kUnclaimedPath, unclaimed({}));
    QPointer<CSqbxWidget> dialog;
    QVERIFY(open(dialog));
    QVERIFY(dialog->emptyPageShown());
    // With no row there is none unticked, so the header stays ticked although the sum is 0.00.
    QVERIFY(dialog->header()->isSelected());
    QCOMPARE(dialog->sumText(), QStringLiteral("0.00"));
}

ORV_TEST_CLASS(TestSqbxWidget, "net");

#include "tst_sqbxwidget.moc"
