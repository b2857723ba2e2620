// The deal and assignment dialogs against the real manager on the loopback
// service: what is sent, when, and what a refusal leaves on screen.
#include "salesfixture.h"

#include <crm/sales/csalesmembertree.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khfpwidget.h>
#include <data/business/cxsglmanager.h>
#include <support/readability.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace salestest;

namespace {

// The dialog is opened by its registered name and cast back to its own type. The tests call
// methods on the result straight away, so a null here would crash the test rather than fail it.
khcjWidget *openDeal()
{
    return qobject_cast<khcjWidget *>(ShowWidgetByName<khcjWidget>(QStringLiteral("khcjWidget")));
}

khfpWidget *openAssign()
{
    return qobject_cast<khfpWidget *>(ShowWidgetByName<khfpWidget>(QStringLiteral("khfpWidget")));
}

// Looks up the popup on top at the moment of the call and gives null when that popup is not a
// confirmation, for example when the deal dialog itself is on top. It therefore has to be called
// anew after each step and not kept across them.
CWarnWidget *confirmation()
{
    return qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
}

// Sets just the two ids the assignment request is built from: the record's id goes out as
// "customerId" and its responsibilityId as "id". Either may be 0, which the assignment tests use
// for incomplete records.
SaleCustomerBean customerRecord(qint64 id, qint64 responsibilityId)
{
    SaleCustomerBean customer;
    customer.id = id;
    customer.responsibilityId = responsibilityId;
    return customer;
}

} // namespace

class TestSalesDialogs : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each data row, and a check that fails here keeps the row's body from
    // running. The levels are loaded before any dialog opens because the deal test counts the
    // entries of the level box without waiting.
    void init()
    {
        QVERIFY(start(m_service, customers(3, 1, 41)));
        QVERIFY(loadLevels());
    }
    void cleanup()
    {
        // Deletes from the top down and at once, so a dialog left open by a failed check cannot be
        // taken for the current popup of the next row. The loop ends because a deleted popup is no
        // longer the current one.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
    }

    void dealDetailLineKeepsTheAmountsDigitForDigit_data()
    {
        // The names have to match the QFETCH calls in the test, and each row streams its values in
        // this order and with exactly these types: a plain 3 in place of 3.0 would be an int and
        // stop the run.
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("contract");
        QTest::addColumn<double>("num");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << 1234.5 << 99999.99 << 3.0
                               << QStringLiteral("收款金额：1234.50，合同金额：99999.99，成交数量：3");
        // A float would make this 12345679.00.
        QTest::newRow("eight digits") << 12345678.90 << 0.0 << 0.0
                                      << QStringLiteral("收款金额：12345678.90，合同金额：0.00，成交数量：0");
    }
    // The numbers go through the spin boxes and order() before detailText() writes them, so
    // rounding in a box would show as well as rounding in the text. Amounts get two decimals and
    // the quantity none: 1234.5 becomes 1234.50 and 3.0 becomes 3.
    void dealDetailLineKeepsTheAmountsDigitForDigit()
    {
        QFETCH(double, amount);
        QFETCH(double, contract);
        QFETCH(double, num);
        QFETCH(QString, line);
        khcjWidget *deal = openDeal();
        deal->amountBox()->setValue(amount);
        deal->contractBox()->setValue(contract);
        deal->numBox()->setValue(num);
        QCOMPARE(khcjWidget::detailText(deal->order()), line);
    }

    // One deal from opening to sending. The first OK is cancelled and the second confirmed on the
    // same dialog, so the request at the end also proves that a cancelled confirmation does not
    // block a later one.
    void dealListsLevelsByIdAndSendsOnceOnOkWithTheLevelCode()
    {
        khcjWidget *deal = openDeal();
        // The order matters beyond the display: the test later picks index 1 and expects the code
        // L2 in the request, which holds just as long as the levels are listed by id.
        QCOMPARE(deal->levelBox()->count(), 3);
        QCOMPARE(deal->levelBox()->itemText(0), QStringLiteral("省级代理"));
        QCOMPARE(deal->levelBox()->itemText(2), QStringLiteral("区县代理"));
        deal->setCustomer(kOwned, 42);
        // The name comes with the service's answer about customer 42, some time after
        // setCustomer() returns, so this has to wait.
        QTRY_COMPARE(deal->personLabel()->text(), QStringLiteral("林雨桐"));
        deal->amountBox()->setValue(12345678.90);
        deal->contractBox()->setValue(20000000);
        deal->numBox()->setValue(12);
        deal->levelBox()->setCurrentIndex(1);
        deal->remarkEdit()->setText(QStringLiteral("年度框架协议"));
        QVERIFY(orvtest::saveWindowShot(deal, QStringLiteral("crm_deal")));

        // Cancelling the confirmation sends nothing and keeps the values.
        deal->okButton()->click();
        // Stops the test here if no confirmation came up, because the lines below call it without
        // another check.
        QVERIFY(confirmation());
        QVERIFY(orvtest::saveWindowShot(confirmation(), QStringLiteral("crm_deal_confirm")));
        // The signal is emitted by hand in place of a click on the cancel button, and close() then
        // takes the confirmation off the screen so that the deal dialog is on top again.
        emit confirmation()->signal_cancel();
        confirmation()->close();
        // An absent request proves nothing while replies are still under way, so the sent paths
        // are read after they have settled.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kOrderPath));
        QCOMPARE(deal->amountBox()->value(), 12345678.90);

        // The dialog may be deleted when it closes. The guarded pointer turns null then, and the
        // last check accepts either a deleted or a hidden dialog.
        QPointer<khcjWidget> alive(deal);
        deal->okButton()->click();
        emit confirmation()->signal_okclicked();
        // The second signal plays a double click on OK and must not send a second order.
        // confirmation() is looked up again for it, so the confirmation still has to be the
        // current popup after the first signal.
        emit confirmation()->signal_okclicked();
        const auto sent = m_service.requestsTo(kOrderPath);
        // A failed comparison returns from the test, so first() below is not reached with an empty
        // list.
        QCOMPARE(sent.size(), 1);
        const QVariantMap body = QJsonDocument::fromJson(sent.first().body).toVariant().toMap();
        // The amounts have to travel as text with two decimals. As a JSON number 12345678.90 would
        // come back as 12345678.9 and fail this comparison.
        QCOMPARE(body.value("amount").toString(), QStringLiteral("12345678.90"));
        QCOMPARE(body.value("contractAmount").toString(), QStringLiteral("20000000.00"));
        QCOMPARE(body.value("num").toString(), QStringLiteral("12"));
        // The code of the chosen level is sent, neither its index 1 nor the name shown in the box.
        QCOMPARE(body.value("level").toString(), QStringLiteral("L2"));
        QCOMPARE(body.value("customerId").toString(), QStringLiteral("42"));
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void refusedDealKeepsWhatWasEnteredAndShowsTheMessage()
    {
        // The answer is set before the dialog sends anything. Its text has to reach the error
        // label unchanged, so the dialog may not replace it with wording of its own.
        m_service.answer(kOrderPath, "null", 500, QStringLiteral("该客户不能成交"));
        khcjWidget *deal = openDeal();
        deal->setCustomer(kOwned, 41);
        deal->amountBox()->setValue(800);
        deal->okButton()->click();
        emit confirmation()->signal_okclicked();
        // The refusal arrives later, so the label is waited for. The checks after it do not wait:
        // by the time the message shows, the OK button has to be usable again and the amount still
        // in place.
        QTRY_VERIFY(deal->errorLabel()->isVisible());
        QCOMPARE(deal->errorLabel()->text(), QStringLiteral("该客户不能成交"));
        QVERIFY(deal->isVisible());
        QVERIFY(deal->okButton()->isEnabled());
        QCOMPARE(deal->amountBox()->value(), 800.0);
    }

    // Only the answer to its own request ends a dialog's wait (closing a deal,
    // assigning customers): an answer or a refusal that comes while it sent
    // nothing, or one for another company while it waits, leaves the dialog
    // open with what was entered and no message.
    void anAnswerTheDialogDidNotWaitForChangesNothing_data()
    {
        QTest::addColumn<bool>("deal");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("refused");
        // Two dialogs with four cases each make eight rows. The cases pair the two reasons to
        // ignore an answer, nothing sent or the wrong company, with the two kinds of answer, done
        // or refused.
        for (const bool deal : {true, false}) {
            const char *dialog = deal ? "deal" : "assignment";
            // The company matches here, so a dialog that compared the company alone would take
            // this answer for its own.
            QTest::addRow("%s done, nothing sent, its own company", dialog)
                << deal << false << qint64(kOwned) << false;
            // The reverse case: the dialog does wait, so a dialog that looked just at its waiting
            // state would close on another company's answer.
            QTest::addRow("%s done, waiting, another company", dialog)
                << deal << true << qint64(kAdministered) << false;
            QTest::addRow("%s refused, nothing sent, its own company", dialog)
                << deal << false << qint64(kOwned) << true;
            QTest::addRow("%s refused, waiting, another company", dialog)
                << deal << true << qint64(kAdministered) << true;
        }
    }
    void anAnswerTheDialogDidNotWaitForChangesNothing()
    {
        QFETCH(bool, deal);
        QFETCH(bool, waiting);
        QFETCH(qint64, company);
        QFETCH(bool, refused);
        const QString path = deal ? kOrderPath : kAllotPath;
        // The request has to stay open for the whole test. A real answer would close the dialog or
        // show a message, and the effect of the emitted signal could not be told from it. The
        // route is set before anything can be sent.
        m_service.server.route("POST", path, orvtest::Answer::never());
        QPointer<QWidget> dialog;
        QPushButton *send = nullptr;
        QLabel *error = nullptr;
        if (deal) {
            khcjWidget *opened = openDeal();
            opened->setCustomer(kOwned, 41);
            opened->amountBox()->setValue(800);
            dialog = opened;
            send = opened->okButton();
            error = opened->errorLabel();
        } else {
            khfpWidget *opened = openAssign();
            opened->setCompanyId(kOwned);
            opened->setCustomers({customerRecord(5, 77)});
            // The departments come from the service, and both have to be in the tree before a
            // member is picked, since the member id to send is looked up in them.
            QTRY_COMPARE(opened->tree()->topLevelItemCount(), 2);
            opened->onAddItems({1004});
            dialog = opened;
            send = opened->sendButton();
            error = opened->errorLabel();
        }
        if (waiting) {
            send->click();
            // A deal is sent after its confirmation, an assignment directly by the click on its
            // button.
            if (deal)
                emit confirmation()->signal_okclicked();
            // The service having received the request is the sign that the dialog now waits.
            QTRY_COMPARE(m_service.requestsTo(path).size(), 1);
        }
        // The button's state is taken after sending and before the signal. It may differ between a
        // waiting and an idle dialog, so the test asks that the signal leave it as it was instead
        // of expecting a fixed value.
        const bool sendable = send->isEnabled();
        CXsglManager *sales = CXsglManager::instance();
        const QString refusal = QStringLiteral("该客户不能成交");
        // The signals come from the manager the dialogs listen to, so the dialogs meet them the
        // way they meet the outcome of a real request.
        if (deal && refused)
            emit sales->signal_addCustomerOrderFailed(company, refusal);
        else if (deal)
            emit sales->signal_addCustomerOrder(company);
        else if (refused)
            emit sales->signal_allotCustomerFailed(company, refusal);
        else
            emit sales->signal_allotCustomer(company);
        // The dialog is checked first because error and send are plain pointers to its children.
        // Had the dialog been deleted, this check would end the test before they are used.
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!error->isVisible());
        QCOMPARE(send->isEnabled(), sendable);
        if (deal)
            QCOMPARE(static_cast<khcjWidget *>(dialog.data())->amountBox()->value(), 800.0);
    }

    void dealIgnoresTheRecordOfAnotherCustomer()
    {
        khcjWidget *deal = openDeal();
        // The service knows no customer 999: its record never arrives.
        deal->setCustomer(kOwned, 999);
        // The spy is set up before the request, otherwise an early answer could be missed and
        // wait() would run into its timeout.
        QSignalSpy info(CXsglManager::instance(), &CXsglManager::signal_customerInfo);
        // This record has the dialog's company but another customer, 42 in place of 999. The
        // direct call below has the right customer and the wrong company. Together they show that
        // both have to match before the person is filled in.
        CXsglManager::instance()->requestGetCustomerInfo(kOwned, 42, 1);
        QVERIFY(info.wait());
        deal->onResponseCustomerInfo(kAdministered, 999);
        QCOMPARE(deal->personLabel()->text(), QStringLiteral("成交人"));
    }

    // Works on the two static helpers of the assignment dialog with the fixture's departments, so
    // neither a window nor the service's answer takes part.
    void assignmentTreePutsEachHeadFirst()
    {
        QList<SaleDepartmentBean> departments;
        for (const QVariant &value : salestest::departments()) {
            SaleDepartmentBean department;
            department.fromMap(value.toMap());
            departments.append(department);
        }
        const QVariantList groups = khfpWidget::treeItems(departments);
        QCOMPARE(groups.size(), 2);
        const QVariantList first = groups.first().toMap().value("items").toList();
        QStringList titles;
        for (const QVariant &member : first)
            titles << member.toMap().value("title").toString();
        QCOMPARE(titles,
            (QStringList {
                QStringLiteral("林雨桐(部门负责人)"), QStringLiteral("袁媛"), QStringLiteral("周杰")}));
        // The second argument is the person's id and the result the member id the request needs:
        // person 1004 gives 9004. A person in none of the departments gives 0.
        QCOMPARE(khfpWidget::memberIdOf(departments, 1004), qint64(9004));
        QCOMPARE(khfpWidget::memberIdOf(departments, 4242), qint64(0));
    }

    // A picked member's rows (one per department that lists them) are
    // painted with the tick, every other member's with the member picture;
    // a click on a member announces it, one on a department opens or
    // closes it.
    void theMemberTreeTicksEveryRowOfThePickedMember()
    {
        auto member = [](qint64 id, const QString &title) {
            return QVariantMap {{"id", id}, {"type", 1}, {"title", title}};
        };
        // Member 1003 stands in both departments, which makes four member rows for three members.
        // Type 0 marks a department and type 1 a member.
        const QVariantList groups {
            QVariantMap {{"id", 801}, {"type", 0}, {"title", QStringLiteral("销售一部")},
                {"items",
                    QVariantList {
                        member(1002, QStringLiteral("林雨桐")), member(1003, QStringLiteral("袁媛"))}}},
            QVariantMap {{"id", 802}, {"type", 0}, {"title", QStringLiteral("销售二部")},
                {"items",
                    QVariantList {
                        member(1003, QStringLiteral("袁媛")), member(1014, QStringLiteral("钱多多"))}}}};
        CSalesMemberTree tree;
        tree.resize(320, 400);
        tree.show();
        tree.setItems(groups);
        // The pixel checks and clicks below need each row's rectangle, and rows under a closed
        // department have none.
        tree.expandAll();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QCOMPARE(tree.memberRows(1003).size(), 2);
        QTreeWidgetItem *first = tree.topLevelItem(0);
        QCOMPARE(first->data(0, CSalesMemberTree::TypeRole).toInt(), 0);
        QCOMPARE(first->data(0, CSalesMemberTree::IdRole).toLongLong(), qint64(801));
        // value(0) gives null on an empty list where first() would not be allowed, so a missing
        // row fails in the check below and does not crash.
        QTreeWidgetItem *other = tree.memberRows(1014).value(0);
        QVERIFY(other);
        QCOMPARE(other->data(0, CSalesMemberTree::TypeRole).toInt(), 1);
        QCOMPARE(other->data(0, CSalesMemberTree::IdRole).toLongLong(), qint64(1014));
        QCOMPARE(other->text(0), QStringLiteral("钱多多"));
        // The tick is blue; the member picture grey-blue.
        auto tickPixels = [&tree](QTreeWidgetItem *row) {
            // The viewport is grabbed and not the whole tree, because visualItemRect() gives its
            // rectangle in viewport coordinates. Pixels of exactly the tick's blue are counted, so
            // blended pixels at its edges are left out.
            const QImage shot = tree.viewport()->grab().toImage();
            const QRect rect = tree.visualItemRect(row);
            int count = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x)
                    count += shot.pixelColor(x, y) == QColor(0x40, 0x9c, 0xf2) ? 1 : 0;
            }
            return count;
        };
        auto rowsOf = [&tree](const QList<qint64> &ids) {
            QList<QTreeWidgetItem *> rows;
            for (qint64 id : ids)
                rows += tree.memberRows(id);
            return rows;
        };
        // The sets follow one another on the same tree, so each step also has to take ticks away:
        // 1003 loses both of its rows' ticks in the second step, and the empty set clears those of
        // 1014 and 1002.
        for (const QSet<qint64> &picked : {QSet<qint64> {1003}, QSet<qint64> {1014, 1002}, QSet<qint64> {}}) {
            tree.setCheckedIds(picked);
            for (QTreeWidgetItem *row : rowsOf({1002, 1003, 1014})) {
                const bool ticked = picked.contains(row->data(0, CSalesMemberTree::IdRole).toLongLong());
                QCOMPARE(tree.isChecked(row), ticked);
                // Compares the painting with the state checked just above. A ticked row needs more
                // than 50 blue pixels and any other row has to stay at 50 or fewer, so a few stray
                // blue pixels do not count as a tick.
                QCOMPARE(tickPixels(row) > 50, ticked);
            }
        }
        QSignalSpy selected(&tree, &CSalesMemberTree::signal_items_selected);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(other).center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().value<QSet<qint64>>(), QSet<qint64> {1014});
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(first).center());
        // The department was open from expandAll(), so the click closes it. The signal count
        // staying at 1 shows that a click on a department announces no member.
        QVERIFY(!first->isExpanded());
        QCOMPARE(selected.count(), 1);
    }

    void assignmentAllowsOnePickAndSendsTheMemberIdOfSpareVal()
    {
        khfpWidget *assign = openAssign();
        assign->setCompanyId(kOwned);
        // Three kinds of record: a complete one, one without a customer id and one without a
        // responsibility id. The second is left out of the request, so two entries are expected
        // from three records.
        assign->setCustomers({customerRecord(5, 77), customerRecord(0, 78), customerRecord(6, 0)});
        QTRY_COMPARE(assign->tree()->topLevelItemCount(), 2);
        QVERIFY(!assign->sendButton()->isEnabled());

        assign->onAddItems({1004});
        // With one member picked already, a second pick is ignored and does not replace the first,
        // so 1004 stays. Another member can be taken after clearing.
        assign->onAddItems({1003});
        QCOMPARE(assign->picked()->rowIds(), QList<qint64> {1004});
        QCOMPARE(assign->countLabel()->text(), QStringLiteral("添加：1 个"));
        QVERIFY(assign->sendButton()->isEnabled());
        assign->tree()->expandAll();
        QVERIFY(orvtest::saveWindowShot(assign, QStringLiteral("crm_assign")));

        assign->onBtnClearClicked();
        QCOMPARE(assign->countLabel()->text(), QStringLiteral("添加："));
        QVERIFY(!assign->sendButton()->isEnabled());
        assign->onAddItems({1004});

        QPointer<khfpWidget> alive(assign);
        assign->sendButton()->click();
        const auto sent = m_service.requestsTo(kAllotPath);
        const QVariantList body = QJsonDocument::fromJson(sent.first().body).toVariant().toList();
        QCOMPARE(body.size(), 2);
        // Whole maps are compared, so an extra key fails too. The member is sent as 9004, the
        // member id, and not as the person id 1004 that was picked.
        QCOMPARE(body.at(0).toMap(),
            (QVariantMap {{"customerId", QStringLiteral("5")}, {"memberId", QStringLiteral("9004")},
                {"id", QStringLiteral("77")}}));
        // A responsibility id of 0 is not sent as "0"; the key "id" is missing altogether.
        QCOMPARE(body.at(1).toMap(),
            (QVariantMap {{"customerId", QStringLiteral("6")}, {"memberId", QStringLiteral("9004")}}));
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    // The department and the person a click selects stay readable on the
    // grey of the selected row.
    void clickedDepartmentAndPersonRowsCanBeRead()
    {
        khfpWidget *assign = openAssign();
        assign->setCompanyId(kOwned);
        assign->setCustomers({customerRecord(5, 77)});
        QTRY_COMPARE(assign->tree()->topLevelItemCount(), 2);
        QVERIFY(QTest::qWaitForWindowExposed(assign));
        QTreeWidget *tree = assign->tree();
        QTreeWidgetItem *department = tree->topLevelItem(0);
        QVERIFY(department->childCount() > 0);
        // A click on a department unfolds it.
        for (QTreeWidgetItem *row : {department, department->child(0)}) {
            // The rectangle is taken inside the loop because the person's row gets one only after
            // the first pass has opened the department.
            const QRect rect = tree->visualItemRect(row);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
            QTRY_VERIFY(row->isSelected());
            QVERIFY(department->isExpanded());
            // The rectangle is read again for the picture, as the click may have moved rows by
            // opening the department.
            const qreal contrast
                = orvtest::textContrast(tree->viewport()->grab().toImage(), tree->visualItemRect(row));
            QVERIFY2(
                contrast >= 3, qPrintable(QStringLiteral("%1: contrast %2").arg(row->text(0)).arg(contrast)));
        }
    }

    void assignmentWithoutCustomersIsNotSent()
    {
        khfpWidget *assign = openAssign();
        assign->setCompanyId(kOwned);
        // The one customer has id 0 and is dropped as in the request test above, so nothing is
        // left to send although a member is picked.
        assign->setCustomers({customerRecord(0, 5)});
        QTRY_COMPARE(assign->tree()->topLevelItemCount(), 2);
        assign->onAddItems({1002});
        assign->sendButton()->click();
        // The message comes from the dialog itself and not from an answer, so it has to be there
        // right after the click, without waiting.
        QVERIFY(assign->errorLabel()->isVisible());
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kAllotPath));
    }

    void refusedAssignmentStaysOpenWithTheMessage()
    {
        m_service.answer(kAllotPath, "null", 403, QStringLiteral("只有公司管理员可以进行此操作"));
        khfpWidget *assign = openAssign();
        assign->setCompanyId(kOwned);
        assign->setCustomers({customerRecord(5, 77)});
        QTRY_COMPARE(assign->tree()->topLevelItemCount(), 2);
        assign->onAddItems({1002});
        assign->sendButton()->click();
        QTRY_VERIFY(assign->errorLabel()->isVisible());
        QCOMPARE(assign->errorLabel()->text(), QStringLiteral("只有公司管理员可以进行此操作"));
        QVERIFY(assign->isVisible());
        // The pick survives the refusal, and with the button enabled the same assignment can be
        // sent again without choosing anew.
        QCOMPARE(assign->picked()->rowIds(), QList<qint64> {1002});
        QVERIFY(assign->sendButton()->isEnabled());
    }

    void lostAnswerEndsTheWait_data()
    {
        QTest::addColumn<bool>("deal");
        QTest::newRow("close a deal") << true;
        QTest::newRow("assign customers") << false;
    }

    // The connection breaks before any answer: the dialog says so and can
    // send again, what was entered stays.
    void lostAnswerEndsTheWait()
    {
        QFETCH(bool, deal);
        // drop() ends the connection, unlike never() above, which leaves the request open. No
        // message can come from the service this way, so the text expected below is the
        // application's own.
        m_service.server.route("POST", deal ? kOrderPath : kAllotPath, orvtest::Answer::drop());
        if (deal) {
            khcjWidget *dialog = openDeal();
            dialog->setCustomer(kOwned, 41);
            dialog->amountBox()->setValue(800);
            dialog->okButton()->click();
            emit confirmation()->signal_okclicked();
            QTRY_VERIFY(dialog->errorLabel()->isVisible());
            QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("网络异常，请稍后重试"));
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->okButton()->isEnabled());
            QCOMPARE(dialog->amountBox()->value(), 800.0);
        } else {
            khfpWidget *assign = openAssign();
            assign->setCompanyId(kOwned);
            assign->setCustomers({customerRecord(5, 77)});
            QTRY_COMPARE(assign->tree()->topLevelItemCount(), 2);
            assign->onAddItems({1002});
            assign->sendButton()->click();
            QTRY_VERIFY(assign->errorLabel()->isVisible());
            QCOMPARE(assign->errorLabel()->text(), QStringLiteral("网络异常，请稍后重试"));
            QVERIFY(assign->isVisible());
            QVERIFY(assign->sendButton()->isEnabled());
        }
    }

private:
    // One fixture serves the whole class. init() starts it again for each row, so answers and
    // routes set by one test have to be set again by the next that needs them.
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestSalesDialogs, "net");
#include "tst_salesdialogs.moc"
