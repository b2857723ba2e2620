// The sales pieces that read the manager's caches: the label menu, the
// sales-process timeline, the deal form and the statistics export keys.
#include "salesfixture.h"

#include <crm/sales/bgjlwidget.h>
#include <crm/sales/ccjxxwidget.h>
#include <crm/sales/cgjjlmenuwidget.h>
#include <crm/sales/cqdzylistwidget.h>
#include <crm/sales/salesexport.h>
#include <crm/sales/xjkhwidget.h>
#include <crm/sales/xsszwidget.h>
#include <data/business/cxsglmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>

using namespace salestest;

namespace {

// The creation time goes out as a decimal string of milliseconds while the id stays a number. Both
// remark keys are present in each record, empty unless the caller gives them.
QVariantMap record(
    qint64 id, qint64 createMs, const QString &ext1 = QString(), const QString &ext2 = QString())
{
    return {{"id", id}, {"createTime", QString::number(createMs)},
        {"descript", QStringLiteral("电话沟通：确认报价")}, {"ext1", ext1}, {"ext2", ext2}};
}

// Ids in the order the rows stand in the list, top to bottom, so one comparison checks both which
// records are shown and how they are sorted.
QList<qint64> rowIds(bgjlWidget &list)
{
    QList<qint64> ids;
    for (bgjlItem *row : list.rows())
        ids << row->record().id;
    return ids;
}

} // namespace

// Drives the sales widgets against a scripted service. The widgets read from the CXsglManager
// singleton, so a test scripts an answer first, then makes the manager or a widget ask for it, and
// waits for the result to show.
class TestSalesWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. If the service does not start, Qt Test records the failure
    // and skips that function.
    void init() { QVERIFY(start(m_service, customers(2, 2, 61))); }
    void cleanup()
    {
        // Tests that open a window by name leave it to this loop to delete. It ends because a
        // deleted popup is no longer reported as the current one; a popup that stayed registered
        // would keep it running.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
    }

    void labelMenuOffersAllThenTheLabelsOnceTheyArrive()
    {
        CGjjlMenuWidget menu;
        QSignalSpy chosen(&menu, &CGjjlMenuWidget::signal_actionclicked);
        // No labels are loaded yet, so the single action is the entry for all records.
        QCOMPARE(menu.menu()->actions().size(), 1);
        // The empty code stands for "all". Choosing it still emits the signal, with 0 as its first
        // argument.
        menu.onActionClicked(QString());
        QVERIFY(menu.currentCode().isEmpty());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toInt(), 0);

        // Labels that arrive after the menu was made rebuild it.
        QVERIFY(loadLabels());
        const QList<QAction *> top = menu.menu()->actions();
        // The entry for all records plus three top-level labels. The first label carries two
        // sub-labels and so becomes a submenu; the second has none and stays a plain action.
        QCOMPARE(top.size(), 4);
        QCOMPARE(top.at(1)->text(), QStringLiteral("有意向"));
        QVERIFY(top.at(1)->menu());
        QCOMPARE(top.at(1)->menu()->actions().size(), 2);
        QVERIFY(!top.at(2)->menu());

        // Entries are looked up by label code, not by position, and the empty code finds the entry
        // for all records again.
        menu.action(QStringLiteral("A2"))->trigger();
        QCOMPARE(menu.currentCode(), QStringLiteral("A2"));
        QCOMPARE(menu.currentName(), QStringLiteral("需要报价"));
        menu.action(QString())->trigger();
        QVERIFY(menu.currentCode().isEmpty());
        QCOMPARE(menu.currentName(), QStringLiteral("全部"));
    }

    void labelMenuOpensBelowItsLeftEdge()
    {
        QWidget host;
        CGjjlMenuWidget menu(&host);
        menu.setGeometry(30, 40, 124, 43);
        host.show();
        // The menu opens at the widget's left edge, five pixels under its bottom: 40 + 43 + 5 = 88
        // in the host's coordinates, then mapped to the screen.
        QCOMPARE(menu.menuPosition(), host.mapToGlobal(QPoint(30, 40 + 43 + 5)));
    }

    void exportNameAndRangeFollowTheWindow()
    {
        // The time is given as 01:05 UTC and expected as 09:05, so the file name is written eight
        // hours ahead of UTC.
        QCOMPARE(salesexport::exportFileName(
                     QStringLiteral("工作统计详情"), QDateTime(QDate(2020, 1, 31), QTime(1, 5), Qt::UTC)),
            QStringLiteral("工作统计详情 2020_01_31 09_05_00.xls"));
        auto *detail = qobject_cast<CQdzyListWidget *>(
            ShowWidgetByName<CQdzyListWidget>(QStringLiteral("CQdzyListWidget")));
        // The pager gets five pages first, so that page 3 is within its range when it is selected.
        detail->table()->pager()->setPageCount(5);
        detail->table()->setCurrentPage(3);
        detail->setParams(2, kOwned, 0, QString(), 0, 0, 0);
        const salesexport::StatisticsExport e = detail->exportRequest();
        // Rows are counted from zero: page 3 at 30 rows a page starts at (3 - 1) * 30 = 60. The
        // parameters were set after the page was chosen, so this also shows that setting them does
        // not return the table to page 1.
        QCOMPARE(e.start, 60);
        QCOMPARE(e.pageSize, 30);
        QCOMPARE(detail->title(), QStringLiteral("客户来源统计详情"));
        // The creator 0 is sent too (the download queue's request table).
        QCOMPARE(e.kind, 2);
        QCOMPARE(e.companyId, kOwned);
        QCOMPARE(e.memberId, qint64(0));
    }

    void recordsFollowTheAnswersNewestFirst()
    {
        bgjlWidget list;
        list.resize(640, 400);
        // Must be the customer that answerRecords() asks for; the list ignores answers for others.
        list.setCustomerId(61);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        answerRecords({record(1, 1000), record(2, 3000), record(3, 2000)});
        // Sorted by creation time, 3000, 2000, 1000, and not by id or by the order in the answer.
        // The rows are rebuilt some time after the answer, hence the retrying comparison.
        QTRY_COMPARE(rowIds(list), (QList<qint64> {2, 3, 1}));
        // The state follows the position: 0 for the top row, 1 for a row in between, 2 for the
        // bottom row.
        QCOMPARE(list.rows().first()->timelineState(), 0);
        QCOMPARE(list.rows().at(1)->timelineState(), 1);
        QCOMPARE(list.rows().last()->timelineState(), 2);

        answerRecords({record(2, 3000), record(3, 2000), record(4, 5000)});
        // The new answer replaces the rows instead of merging with them: record 1 is missing from
        // it and goes, record 4 with time 5000 comes in on top.
        QTRY_COMPARE(rowIds(list), (QList<qint64> {4, 2, 3}));

        // Another customer's answer changes nothing; two answers make one refresh.
        const int refreshes = list.refreshCount();
        // The manager is asked for customer 62 while the list stays on 61. Waiting for the signal
        // makes sure the answer has come before the list is checked for a pending refresh.
        CXsglManager::instance()->requestListSaleProcess(62);
        QSignalSpy answers(CXsglManager::instance(), &CXsglManager::signal_listSaleProcess);
        QVERIFY(answers.wait());
        QVERIFY(!list.refreshPending());
        // Both calls run without returning to the event loop, so the second one finds the refresh
        // of the first still pending and must not add another.
        list.onResponseListSaleProcess(61);
        list.onResponseListSaleProcess(61);
        QTRY_VERIFY(!list.refreshPending());
        QCOMPARE(list.refreshCount(), refreshes + 1);

        // No records: the list empties and shrinks.
        answerRecords({});
        QTRY_VERIFY(list.rows().isEmpty());
        QCOMPARE(list.list()->height(), 0);
    }

    void recordRowHeightFollowsItsRemark()
    {
        bgjlItem row;
        row.setData(BehSummaryBean());
        // 90 is the height of a row without a remark. The box is tested with isHidden() because
        // the row itself is not shown, and isVisible() would be false whatever the box's own
        // state.
        QCOMPARE(row.height(), 90);
        QVERIFY(row.remarkBox()->isHidden());

        BehSummaryBean remark;
        remark.ext2 = QStringLiteral("x");
        row.setData(remark);
        // The text of ext2 comes after a line break even when nothing stands before it.
        QCOMPARE(row.remarkEdit()->toPlainText(), QStringLiteral("\nx"));
        const int document = static_cast<int>(row.remarkEdit()->document()->size().height());
        // The row is the height of the remark's document, cut to whole pixels, plus 116. The
        // document's height depends on the font, so it is measured here instead of written down; a
        // document of 40 would give a row of 156.
        QCOMPARE(row.height(), document + 116);
        // Each change of the text fits the row again.
        row.remarkEdit()->setPlainText(QStringLiteral("第一行\n第二行\n第三行"));
        const int taller = static_cast<int>(row.remarkEdit()->document()->size().height());
        QCOMPARE(row.height(), taller + 116);

        // The list test above sees states 0 to 2 given by position; 3 is set directly here and has
        // a dot picture of its own.
        row.setTimelineState(3);
        QVERIFY(row.dot()->styleSheet().contains(QStringLiteral("overpot")));
    }

    void dealFormHoldsOneEntryPerLevel()
    {
        CCjxxWidget form;
        SaleCustomerBean customer;
        customer.orderAmount = 12345.678;
        // Above the contract box's upper limit, so the box is expected to hold 1e10 instead. The
        // order amount below that limit is only rounded to two decimals.
        customer.contractAmount = 2e10;
        customer.num = 7;
        customer.level = QStringLiteral("市级代理");
        form.setCustomerInfo(customer);
        QCOMPARE(form.levelBox()->count(), 5);
        // A level the box already offers is selected where it stands, and the five entries stay
        // five.
        QCOMPARE(form.levelBox()->currentIndex(), 1);
        QCOMPARE(form.amountBox()->text(), QStringLiteral("12345.68"));
        QCOMPARE(form.contractBox()->value(), 1e10);
        QCOMPARE(form.numBox()->text(), QStringLiteral("7"));

        customer.level = QStringLiteral("战略伙伴");
        form.setCustomerInfo(customer);
        // Set twice on purpose: a level the box does not know is added as a sixth entry the first
        // time, and must be found, not added again, the second time.
        form.setCustomerInfo(customer);
        QCOMPARE(form.levelBox()->count(), 6);
        QCOMPARE(form.levelBox()->currentText(), QStringLiteral("战略伙伴"));
        customer.orderAmount = -5;
        form.setCustomerInfo(customer);
        // An amount below zero is raised to the box's minimum.
        QCOMPARE(form.amountBox()->text(), QStringLiteral("0.00"));
        // Filling in a customer does not open the fields for editing. The remark is read-only and
        // not disabled, so its text can still be selected and scrolled.
        QVERIFY(!form.amountBox()->isEnabled());
        QVERIFY(!form.levelBox()->isEnabled());
        QVERIFY(form.remarkEdit()->isReadOnly());
    }

    void closedCustomerFormShowsItsDealAndRecords()
    {
        QVERIFY(loadCompany(kOwned));
        QVariantMap closed = customer(61, QStringLiteral("苏州恒通机电有限公司"), 2, 1002);
        closed.insert("orderAmount", 320000.5);
        closed.insert("contractAmount", 350000);
        closed.insert("num", 12);
        closed.insert("level", QStringLiteral("省级代理"));
        closed.insert("orderRemark", QStringLiteral("年度框架协议"));
        // Both answers are in place before the form opens, because setting the customer is what
        // makes it ask.
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, closed));
        m_service.answer(kProcessPath,
            servicetest::ServiceFixture::json(QVariantMap {{"list",
                QVariantList {record(7, 1752969600000, QStringLiteral("客户预算约二十万")),
                    record(8, 1753969600000, QString(), QStringLiteral("下次跟进：月底前回访"))}}}));
        auto *form = qobject_cast<xjkhWidget *>(ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget")));
        form->setCustomer(false, kOwned, 61, xjkhWidget::View, 2);
        // isVisibleTo() asks whether the button would show along with the form, so the check does
        // not depend on the window being on screen yet.
        QVERIFY(form->tabButton(1)->isVisibleTo(form));
        form->showTab(1);
        // Waits for the customer's answer to reach the deal tab. The name below comes from the
        // same answer and is therefore compared without a wait of its own.
        QTRY_COMPARE(form->dealTab()->amountBox()->value(), 320000.5);
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->text(),
            QStringLiteral("苏州恒通机电有限公司"));
        QVERIFY(orvtest::saveWindowShot(form, QStringLiteral("crm_closed_deal")));
        form->showTab(2);
        QTRY_COMPARE(form->recordTab()->rows().size(), 2);
        QVERIFY(orvtest::saveWindowShot(form, QStringLiteral("crm_closed_records")));
    }

    void salesSettingsCancelPagesDropTheChoice()
    {
        auto *settings
            = qobject_cast<xsszWidget *>(ShowWidgetByName<xsszWidget>(QStringLiteral("xsszWidget")));
        settings->setCompanyId(kOwned);
        // The departments arrive by an answer to the company id set above; the rows must not be
        // touched before they are there.
        QTRY_COMPARE(settings->departmentList()->count(), 2);
        QCOMPARE(settings->departmentRow(0)->managerId(), qint64(9002));
        QVERIFY(orvtest::saveWindowShot(settings, QStringLiteral("crm_settings")));
        settings->departmentRow(0)->on_btn_setManager_clicked();
        QCOMPARE(settings->pages()->currentIndex(), 1);
        // Picks the second person on the member page. Leaving by cancel must keep 9002, while the
        // same pick confirmed below turns it into 9004.
        settings->on_ryListWidget_itemClicked(settings->personList()->item(1));
        settings->on_cancelBtn_2_clicked();
        QCOMPARE(settings->pages()->currentIndex(), 0);
        QCOMPARE(settings->departmentRow(0)->managerId(), qint64(9002));
        settings->departmentRow(0)->on_btn_setManager_clicked();
        settings->on_ryListWidget_itemClicked(settings->personList()->item(1));
        settings->on_selectBtn_clicked();
        QCOMPARE(settings->departmentRow(0)->managerId(), qint64(9004));
        settings->on_okBtn_clicked();
        const auto sent = m_service.requestsTo(QStringLiteral("/tc/saleService/editDepartmentManager"));
        const QVariantList heads = QJsonDocument::fromJson(sent.first().body).toVariant().toList();
        // The department that was not touched is sent as well, with the head it already had.
        QCOMPARE(heads.size(), 2);
        QCOMPARE(heads.first().toMap().value("memberId").toString(), QStringLiteral("9004"));
        QCOMPARE(heads.last().toMap().value("memberId").toString(), QStringLiteral("9013"));
    }

    // Removing a head on the member page, the heads sent one per row in
    // list order ("memberId" only for a head), and the dialog closing only
    // once the service took them.
    void salesSettingsSendEveryRowAndCloseOnlyWhenAccepted()
    {
        const QString path = QStringLiteral("/tc/saleService/editDepartmentManager");
        // Two answers for one path, used in turn: the first click on OK is refused, the second is
        // accepted.
        m_service.server.route("POST", path,
            QList<orvtest::Answer> {
                orvtest::Answer::envelope(500, QVariant(), QStringLiteral("部门负责人必须是部门成员")),
                orvtest::Answer::envelope(200)});
        auto *settings
            = qobject_cast<xsszWidget *>(ShowWidgetByName<xsszWidget>(QStringLiteral("xsszWidget")));
        // Without departments there is nothing to send, so OK stays disabled until they arrive.
        QVERIFY(!settings->okButton()->isEnabled());
        settings->setCompanyId(kOwned);
        QTRY_COMPARE(settings->departmentList()->count(), 2);
        QVERIFY(settings->okButton()->isEnabled());
        // A second answer rebuilds the list rather than adding to it.
        QSignalSpy departments(CXsglManager::instance(), &CXsglManager::signal_departments);
        // Asked through the manager and not the dialog: the dialog follows the manager's signal
        // whoever sent the request.
        CXsglManager::instance()->requestListDepartment(kOwned, 1);
        QVERIFY(departments.wait());
        QCOMPARE(settings->departmentList()->count(), 2);

        settings->departmentRow(1)->on_btn_setManager_clicked();
        QVERIFY(settings->selectButton()->isEnabled());
        // The member page opens with the department's present head checked.
        QVERIFY(settings->memberRow(0)->isChecked());
        // The radio of the head clicked again: nobody is checked.
        settings->memberRow(0)->setChecked(false);
        // setChecked() changes the radio without a user's click, so the click signal is emitted by
        // hand, after the state has changed.
        emit settings->memberRow(0)->signal_clicked();
        settings->on_ryListWidget_itemClicked(settings->personList()->item(1));
        QVERIFY(!settings->memberRow(0)->isChecked() && settings->memberRow(1)->isChecked());
        settings->memberRow(1)->setChecked(false);
        emit settings->memberRow(1)->signal_clicked();
        // Confirming with nobody checked removes the head: the id becomes 0, the label disappears
        // and the button offers to set one.
        settings->on_selectBtn_clicked();
        xsszBMitem *second = settings->departmentRow(1);
        QCOMPARE(second->managerId(), qint64(0));
        QVERIFY(second->managerLabel()->isHidden());
        QCOMPARE(second->setManagerButton()->text(), QStringLiteral("设置部门负责人"));

        settings->on_okBtn_clicked();
        const auto sent = m_service.requestsTo(path);
        const QVariantList heads = QJsonDocument::fromJson(sent.first().body).toVariant().toList();
        QCOMPARE(heads.size(), 2);
        QCOMPARE(heads.at(0).toMap().value("departmentId").toString(), QStringLiteral("801"));
        QCOMPARE(heads.at(0).toMap().value("memberId").toString(), QStringLiteral("9002"));
        QCOMPARE(heads.at(1).toMap().value("departmentId").toString(), QStringLiteral("802"));
        // A department without a head leaves the key out altogether instead of sending 0.
        QVERIFY(!heads.at(1).toMap().contains("memberId"));
        // The refusal ends the sending state but keeps the dialog open, with the service's own
        // text as the tip, so the user can try again.
        QTRY_VERIFY(!settings->isSending());
        QVERIFY(settings->isVisible());
        QCOMPARE(CTools::currentTip()->text(), QStringLiteral("部门负责人必须是部门成员"));
        // An accepted save may delete the dialog or just hide it. The guarded pointer turns null
        // on deletion, so either outcome can be tested without touching a dead object.
        QPointer<xsszWidget> alive(settings);
        settings->on_okBtn_clicked();
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void salesSettingsCutLongNamesAtTheirWidths()
    {
        const QString longName = QStringLiteral("华东大区重点客户拓展与渠道合作管理事业部第三销售组");
        xsszBMitem row(801);
        row.setDepartmentName(longName);
        // The expected text is worked out with the label's own font metrics, so it holds for
        // whatever font is installed.
        QCOMPARE(row.nameLabel()->text(),
            row.nameLabel()->fontMetrics().elidedText(longName, Qt::ElideRight, 200));
        // Proves the name really was too long; if it fitted in 200 pixels, the comparison above
        // would pass without any cutting.
        QVERIFY(row.nameLabel()->text().endsWith(QChar(0x2026)));
        PersonBean head;
        head.pname = QStringLiteral("欧阳锦绣山河万里长风");
        head.spareVal = QStringLiteral("9002");
        row.setManager(head);
        // The caption counts towards the 140 pixels, as it is joined to the name before the cut.
        QCOMPARE(row.managerLabel()->text(),
            row.managerLabel()->fontMetrics().elidedText(
                QStringLiteral("部门负责人：") + head.displayName(), Qt::ElideRight, 140));
        // The head's id is taken from the text in spareVal.
        QCOMPARE(row.managerId(), qint64(9002));
        xsszMemberItem member;
        PersonBean person;
        // Doubled so that it also overruns the wider limit of 400 pixels on the member page.
        person.pname = longName + longName;
        member.setPerson(person);
        QCOMPARE(member.nameLabel()->text(),
            member.nameLabel()->fontMetrics().elidedText(person.pname, Qt::ElideRight, 400));
    }

private:
    // Scripts the records for customer 61, asks for them and returns once the manager has
    // announced the answer. The list may still have its refresh pending then, so callers compare
    // with retries. A failed check in here leaves this helper but not the calling test.
    void answerRecords(const QVariantList &records)
    {
        m_service.answer(kProcessPath, servicetest::ServiceFixture::json(QVariantMap {{"list", records}}));
        // Connected before the request is sent, so the answer cannot slip past it.
        QSignalSpy answers(CXsglManager::instance(), &CXsglManager::signal_listSaleProcess);
        CXsglManager::instance()->requestListSaleProcess(61);
        QVERIFY(answers.wait());
    }

    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestSalesWidgets, "net");
#include "tst_saleswidgets.moc"
