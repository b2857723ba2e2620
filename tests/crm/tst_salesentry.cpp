// The sales forms filled as a person fills them, saved through the pages'
// own code against the live local service, reopened where the lists open
// them and compared field by field: a new customer, an edited customer with
// each follow-up label, a closed deal, an assignment from the customer
// pool, what the work statistics show for them, and the approvals of the
// pending list with its badge.
#include "entryfixture.h"

#include <core/formathelpers.h>
#include <crm/sales/bgjlwidget.h>
#include <crm/sales/ccjxxwidget.h>
#include <crm/sales/csalesmembertree.h>
#include <crm/sales/cteamgpglpage.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/statistics/cstatisticspages.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <crm/sales/xjkhwidget.h>
#include <data/business/cxsglmanager.h>
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/inputs/csearchlineedit.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace entrytest;

namespace {

// The table of the local store that holds the customers, used here to find what a form has saved.
const QString kCustomers = QStringLiteral("saleCustomer");

// What a person gives the customer form, field by field.
struct CustomerEntry
{
    // The entries are brace-initialised by position, so a change of this order silently shifts
    // values between fields of the same type. An empty string stands for a field left blank.
    QString name, phone, otherPhone, weChat, email, province, address, channel, time, message;
    QString department, member;
};

// Object names of the form's line edits. Together with the five choice boxes and the two text
// fields read in shownBy() they make the fifteen values compared before saving and after
// reopening; a field missing here is not compared.
const char *const kLineFields[] = {"lineEdit_name", "lineEdit_phone", "lineEdit_phone_2", "lineEdit_weixin",
    "lineEdit_email", "lineEdit_addr", "lineEdit_channel", "lineEdit_time"};
const char *const kChoices[] = {"comboBox_szs", "comboBox_bm", "comboBox_cy", "comboBox_zt", "comboBox_nr"};

// Reads the form into a map from object name to visible text. Comparing what is shown, and not
// what was typed, lets a field shorten its input without failing the comparison after reopening.
Shown shownBy(xjkhWidget *form)
{
    Shown shown;
    for (const char *name : kLineFields)
        shown.insert(QString::fromLatin1(name), child<QLineEdit>(form, name)->text());
    for (const char *name : kChoices)
        shown.insert(QString::fromLatin1(name), child<QComboBox>(form, name)->currentText());
    shown.insert(QStringLiteral("textEdit"), child<QPlainTextEdit>(form, "textEdit")->toPlainText());
    shown.insert(QStringLiteral("textEdit_2"), child<QPlainTextEdit>(form, "textEdit_2")->toPlainText());
    return shown;
}

// A customerId of 0 opens an empty form. The listKind says which list the form is opened from; the
// tests use 1 for the not-closed customers, 2 for the closed ones, 3 for the pending list and -1
// for the public pool. The result is null when no form of this type came up.
xjkhWidget *openForm(bool companyAdmin, qint64 customerId, int mode, int listKind)
{
    auto *form = qobject_cast<xjkhWidget *>(
        ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget"), QStringLiteral("新建")));
    if (form)
        form->setCustomer(companyAdmin, kCompany, customerId, mode, listKind);
    return form;
}

// The form has the customer and the departments of its answers.
bool waitFilled(xjkhWidget *form, qint64 customerId)
{
    // The customer and the departments are both waited for, as having one does not show that the
    // other is there. A count above 1 means that more than a single first entry is in the
    // department box. Gives false when the wait times out.
    return QTest::qWaitFor([form, customerId] {
        return form->currentCustomer().id == customerId && child<QComboBox>(form, "comboBox_bm")->count() > 1;
    });
}

// Types the customer's own fields and picks the responsible person; the follow-up label, its
// content and the follow-up text are left to the caller. The result of choose() is not looked at
// here, so a caller that depends on a choice has to check the form afterwards.
void fill(xjkhWidget *form, const CustomerEntry &entry)
{
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_name"), entry.name);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_phone"), entry.phone);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_phone_2"), entry.otherPhone);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_weixin"), entry.weChat);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_email"), entry.email);
    choose(child<QComboBox>(form, "comboBox_szs"), entry.province);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_addr"), entry.address);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_channel"), entry.channel);
    formsteps::typeInto(child<QLineEdit>(form, "lineEdit_time"), entry.time);
    typeLines(child<QPlainTextEdit>(form, "textEdit"), entry.message);
    // The department goes before the member, because the member is picked from the people of the
    // chosen department.
    choose(child<QComboBox>(form, "comboBox_bm"), entry.department);
    choose(child<QComboBox>(form, "comboBox_cy"), entry.member);
}

// "客户分配" on the checked customers of a list page, to the person of a
// sales department, as a person picks them in the dialog.
bool assignChecked(QWidget *page, const QString &department, qint64 person)
{
    // Expects customers to be checked on the page already. The dialog is then found as the current
    // popup, and its member rows are waited for because the departments arrive later. Each step
    // that fails gives false, so the caller has to check the result.
    click(child<QPushButton>(page, "btnKhfp"));
    QPointer<khfpWidget> dialog = qobject_cast<khfpWidget *>(CWidgetManager::instance()->currentPopup());
    if (!dialog || !QTest::qWaitFor([&] { return !dialog->tree()->memberRows(person).isEmpty(); }))
        return false;
    QTreeWidgetItem *row = nullptr;
    // A person has one row for each department that lists them, so the parent's text decides which
    // row is the wanted one.
    for (QTreeWidgetItem *candidate : dialog->tree()->memberRows(person)) {
        if (candidate->parent() && candidate->parent()->text(0) == department)
            row = candidate;
    }
    if (!row)
        return false;
    // The row can be clicked only where it is visible: its department has to be open and the row
    // scrolled into view before its rectangle is taken.
    row->parent()->setExpanded(true);
    dialog->tree()->scrollToItem(row);
    QTest::mouseClick(dialog->tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
        dialog->tree()->visualItemRect(row).center());
    // The button becoming usable shows that the click has really picked the member.
    if (!QTest::qWaitFor([&] { return dialog->sendButton()->isEnabled(); }))
        return false;
    click(dialog->sendButton());
    return formsteps::waitClosed(dialog);
}

qint64 customerNamed(DevStore &store, const QString &name)
{
    const QList<QVariantMap> rows = store.rowsWhere(kCustomers, [&name](const QVariantMap &row) {
        return row.value(QStringLiteral("name")).toString() == name
            && row.value(QStringLiteral("taskId")).toLongLong() == kCompany;
    });
    // Gives 0 both when no customer has the name and when several do, so a duplicate fails the
    // test and does not hand over an arbitrary one of them. Names used with this lookup have to be
    // unique within the company.
    return rows.size() == 1 ? rows.first().value(QStringLiteral("id")).toLongLong() : 0;
}

} // namespace

// Has to stand outside the unnamed namespace and before the first addColumn or QFETCH with this
// type, since those need the metatype.
Q_DECLARE_METATYPE(CustomerEntry)

class TestSalesCustomerEntry : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

private slots:
    // Runs once for the class, so customers saved by one test are still in the store for the next.
    // The tests therefore give their customers names of their own or keep the ids they created.
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(loadWorkbench());
    }
    void cleanup() { formsteps::closePopups(); }

    void newCustomerComesBack_data()
    {
        // A single column carries the whole entry, so the test hands it to fill() as it is.
        QTest::addColumn<CustomerEntry>("entry");
        QTest::newRow("Chinese and emoji") << CustomerEntry {chineseAndEmoji() + QStringLiteral("有限公司"),
            QStringLiteral("13912345678"), QStringLiteral("0512-65231234"), QStringLiteral("wx_恒通😀"),
            QStringLiteral("sales@恒通.cn"), QStringLiteral("江苏省"),
            QStringLiteral("苏州市工业园区星湖街😀1号"), QStringLiteral("展会"),
            QStringLiteral("2025-06-17 10:18"), longText(200), QStringLiteral("销售二部"),
            QStringLiteral("曹永刚")};
        // The empty strings leave the phones and the time blank, and the region is set to the
        // box's own prompt, so a customer without these details has to come back without them too.
        QTest::newRow("markup and a byte-order mark") << CustomerEntry {markup(), QString(), QString(),
            withByteOrderMark(QStringLiteral("wx_mark")), QStringLiteral("<i>a@b.c</i>"),
            QStringLiteral("请选择区域"), QStringLiteral("<script>地址</script>"),
            withByteOrderMark(QStringLiteral("<b>官网</b>")), QString(),
            QStringLiteral("<b>粗体</b>\n第二行"), QStringLiteral("销售一部"), QStringLiteral("陈思远")};
        // Typed past every limit: what the fields keep is what comes back.
        QTest::newRow("every field past its limit") << CustomerEntry {longText(25),
            QStringLiteral("0755-123456789"), QStringLiteral("1234567890123456789"), longText(35),
            longText(35), QStringLiteral("浙江省"), longText(60), longText(60), longText(45), longText(520),
            QStringLiteral("销售一部"), QStringLiteral("冯晓琳")};
    }
    void newCustomerComesBack()
    {
        QFETCH(CustomerEntry, entry);
        // The not-closed customers' "新建".
        QPointer<xjkhWidget> form = openForm(true, 0, xjkhWidget::New, 1);
        QVERIFY(form);
        // waitFilled() does not fit a new customer, as there is no customer answer to wait for;
        // the departments alone tell that the form is ready.
        QTRY_VERIFY(child<QComboBox>(form, "comboBox_bm")->count() > 1);
        fill(form, entry);
        // Taken after filling and before saving, this is what the reopened form is measured
        // against.
        const Shown before = shownBy(form);
        // fill() does not report a choice that failed, so the two boxes are checked here before
        // anything is saved.
        QCOMPARE(before.value(QStringLiteral("comboBox_bm")), entry.department);
        QCOMPARE(before.value(QStringLiteral("comboBox_cy")), entry.member);
        // The name field keeps 20 characters: of the 25 typed in the last row 5 are lost, while
        // shorter names stay whole because left() returns them unchanged.
        QCOMPARE(before.value(QStringLiteral("lineEdit_name")), entry.name.left(20));
        // The message field keeps 500 characters, so the 520 typed in the last row lose 20.
        QCOMPARE(before.value(QStringLiteral("textEdit")), entry.message.left(500));
        click(child<QPushButton>(form, "sendBtn"));
        QVERIFY(formsteps::waitClosed(form));

        // Looked up by the name the form showed and not by the one typed, since a shortened name
        // is stored in its short form.
        const qint64 id = customerNamed(m_live.store(), before.value(QStringLiteral("lineEdit_name")));
        QVERIFY(id != 0);
        // A customer with a responsible person is a not-closed one: that
        // list opens it for editing.
        QPointer<xjkhWidget> reopened = openForm(true, id, xjkhWidget::Edit, 1);
        QVERIFY(waitFilled(reopened, id));
        compareShown(before, shownBy(reopened));
    }

    // Each follow-up label of the service, with its last content, on a
    // customer nobody followed up yet: the labels, the follow-up text and
    // the changed fields come back, the responsible person is locked from
    // then on, and the customer's records show the follow-up.
    void editedCustomerComesBack_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("content");
        // The rows come from the labels the service has delivered, so this relies on
        // initTestCase() having loaded them; QtTest calls it before any data function.
        for (const SaleLabelBean &label : CXsglManager::instance()->customerLabels()) {
            // The last content of the label is used. A label without contents gives an empty
            // string, and the test then leaves the content box alone.
            const QString content
                = label.subDictionaryList.isEmpty() ? QString() : label.subDictionaryList.last().name;
            QTest::newRow(qPrintable(label.dictionaryBean.name)) << label.dictionaryBean.name << content;
        }
    }
    void editedCustomerComesBack()
    {
        QFETCH(QString, label);
        QFETCH(QString, content);
        // Each label gets a new customer, because the first follow-up locks the responsible person
        // and would spoil the next row.
        const qint64 id = putCustomer(m_live.store());
        QPointer<xjkhWidget> form = openForm(true, id, xjkhWidget::Edit, 1);
        QVERIFY(waitFilled(form, id));
        // The responsible person can still be changed at this point. The same check after the save
        // expects the opposite, which shows that the follow-up did the locking.
        QVERIFY(child<QWidget>(form, "widget_zrr")->isEnabled());
        fill(form,
            CustomerEntry {QStringLiteral("改") + chineseAndEmoji(), QStringLiteral("0755-1234567"),
                QStringLiteral("13800000002"), markup(), QStringLiteral("edit@customer.example"),
                QStringLiteral("上海市"), QStringLiteral("静安区南京西路😀"), QStringLiteral("老客户介绍"),
                QStringLiteral("2025-12-31 23:59"), QStringLiteral("改过的留言😀"), QStringLiteral("销售二部"),
                QStringLiteral("邓丽君")});
        // The label is chosen before its content, as the contents belong to the label.
        QVERIFY(choose(child<QComboBox>(form, "comboBox_zt"), label));
        if (!content.isEmpty())
            QVERIFY(choose(child<QComboBox>(form, "comboBox_nr"), content));
        // Carries the label's name as well as markup and an emoji. The record below has to return
        // the text with its tags as plain characters.
        const QString followUp = QStringLiteral("电话回访：%1 <b>重点</b> 😀").arg(label);
        typeLines(child<QPlainTextEdit>(form, "textEdit_2"), followUp);
        const Shown before = shownBy(form);
        click(child<QPushButton>(form, "sendBtn"));
        QVERIFY(formsteps::waitClosed(form));

        QPointer<xjkhWidget> reopened = openForm(true, id, xjkhWidget::Edit, 1);
        QVERIFY(waitFilled(reopened, id));
        compareShown(before, shownBy(reopened));
        QVERIFY(!child<QWidget>(reopened, "widget_zrr")->isEnabled());
        QVERIFY(child<QLabel>(reopened, "label_37")
                    ->text()
                    .endsWith(QStringLiteral("（该客户已跟进，无法改变责任人）")));
        reopened->showTab(2);
        // The records are asked from the service and come later. Exactly one is expected, because
        // the customer is new and was saved with one follow-up.
        QTRY_COMPARE(reopened->recordTab()->rows().size(), 1);
        const bgjlItem *record = reopened->recordTab()->rows().first();
        QVERIFY2(record->record().descript.contains(label), qPrintable(record->record().descript));
        QCOMPARE(record->remarkEdit()->toPlainText(), followUp);
    }

    // "客户成交" with each level of the dictionary: the deal tab of the
    // closed customer shows the amounts, the quantity, the level and the
    // remark as entered.
    void closedDealComesBack_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("remark");
        // Five remarks make five rows, and row i picks entry i of the level box, so a new remark
        // needs a level and an amount to go with it. The last one is typed past the field's limit.
        const QStringList remarks {chineseAndEmoji(), markup() + QStringLiteral("\n第二行"),
            withByteOrderMark(QStringLiteral("首批供货")), longText(200), longText(805)};
        // The contract sum is the next amount in the list and wraps at the end. Row 2 closes
        // 12345678.90 with a contract of 0 and a quantity of 7; row 5 closes 10000000000 with a
        // contract of 1234.5.
        const QStringList amounts {QStringLiteral("1234.5"), QStringLiteral("12345678.90"),
            QStringLiteral("0"), QStringLiteral("99999.99"), QStringLiteral("10000000000")};
        for (int i = 0; i < remarks.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("level %1").arg(i + 1)))
                << i << amounts.at(i) << amounts.at((i + 1) % amounts.size()) << QString::number(i * 7)
                << remarks.at(i);
    }
    void closedDealComesBack()
    {
        QFETCH(int, level);
        QFETCH(QString, amount);
        QFETCH(QString, contract);
        QFETCH(QString, quantity);
        QFETCH(QString, remark);
        // The customer gets a responsible person from the start, whose name the dialog and later
        // the deal tab have to show.
        const qint64 id = putCustomer(m_live.store(),
            {{QStringLiteral("responsibilityId"), livetest::kSeededUserId},
                {QStringLiteral("memeberId"), 6000001}});
        // The not-closed customers' "客户成交" with one customer ticked.
        QPointer<khcjWidget> deal = qobject_cast<khcjWidget *>(
            ShowWidgetByName<khcjWidget>(QStringLiteral("khcjWidget"), QStringLiteral("客户成交")));
        QVERIFY(deal);
        deal->setCustomer(kCompany, id);
        // The name arrives with the customer's record, so the form is filled after the dialog
        // knows whose deal it is.
        QTRY_COMPARE(deal->personLabel()->text(), QStringLiteral("陈思远"));
        formsteps::typeInto(deal->amountBox(), amount);
        formsteps::typeInto(deal->contractBox(), contract);
        formsteps::typeInto(deal->numBox(), quantity);
        deal->levelBox()->setCurrentIndex(level);
        typeLines(deal->remarkEdit()->textEdit(), remark);
        // Read before OK, because the dialog may be gone once it has closed. These values are what
        // the deal tab is compared with.
        const double amountShown = deal->amountBox()->value();
        const double contractShown = deal->contractBox()->value();
        const double quantityShown = deal->numBox()->value();
        const QString levelShown = deal->levelBox()->currentText();
        const QString remarkShown = deal->remarkEdit()->toPlainText();
        // The remark keeps 800 characters, so the 805 of the last row lose 5 and the shorter ones
        // stay whole.
        QCOMPARE(remarkShown, remark.left(800));
        // Makes sure the box took the typed amount without capping or rounding it. Without this, a
        // box that cut 10000000000 would cut it the same way in the deal tab and both would agree.
        QCOMPARE(amountShown, amount.toDouble());
        click(deal->okButton());
        // OK alone does not send the deal; the confirmation has to be accepted before the dialog
        // closes.
        QVERIFY(confirm());
        QVERIFY(formsteps::waitClosed(deal));

        // The closed customers open it to view, with its deal tab.
        QPointer<xjkhWidget> form = openForm(true, id, xjkhWidget::View, 2);
        // Only the customer is waited for, since this view reads nothing from the department box.
        QTRY_VERIFY(form->currentCustomer().id == id);
        // isVisibleTo() asks whether the tab is hidden within the form, whether or not the form
        // itself is on the screen.
        QVERIFY(form->tabButton(1)->isVisibleTo(form));
        click(form->tabButton(1));
        QCOMPARE(form->currentTab(), 1);
        CCjxxWidget *shown = form->dealTab();
        QCOMPARE(shown->personLabel()->text(), QStringLiteral("陈思远"));
        QCOMPARE(shown->amountBox()->value(), amountShown);
        QCOMPARE(shown->contractBox()->value(), contractShown);
        QCOMPARE(shown->numBox()->value(), quantityShown);
        QCOMPARE(shown->levelBox()->currentText(), levelShown);
        QCOMPARE(shown->remarkEdit()->toPlainText(), remarkShown);
    }

    // "客户分配" from the customer pool to a member of each sales department:
    // the customers come back in the not-closed list with that department
    // and member.
    void assignedCustomersComeBack_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<QString>("member");
        // The third column is the name the member box has to show for the person id in the second.
        // The dialog is driven by the id, the reopened form is checked by the name.
        QTest::newRow("销售一部") << QStringLiteral("销售一部") << qint64(1000021) << QStringLiteral("韩冬");
        QTest::newRow("销售二部") << QStringLiteral("销售二部") << qint64(1000026) << QStringLiteral("彭程");
    }
    void assignedCustomersComeBack()
    {
        QFETCH(QString, department);
        QFETCH(qint64, person);
        QFETCH(QString, member);
        // State 0 without a responsible person or department puts a customer into the pool this
        // page lists. The department name is emptied too, so that what the form shows later can
        // only come from the assignment.
        const QVariantMap pool {{QStringLiteral("state"), 0}, {QStringLiteral("responsibilityId"), 0},
            {QStringLiteral("memeberId"), 0}, {QStringLiteral("departmentId"), 0},
            {QStringLiteral("departmentName"), QString()}};
        QVariantMap first = pool;
        // The department in the name keeps the customers of the two data rows apart, since both
        // rows use the same store.
        first.insert(QStringLiteral("name"), QStringLiteral("分配客户甲 %1").arg(department));
        QVariantMap second = pool;
        second.insert(QStringLiteral("name"), QStringLiteral("分配客户乙 %1").arg(department));
        const QList<qint64> ids {putCustomer(m_live.store(), first), putCustomer(m_live.store(), second)};

        CTeamKhglKplbPage page;
        page.resize(1400, 800);
        page.setTeamId(kCompany);
        page.show();
        page.activate();
        CXsglTableWidget *table = page.table();
        // Both rows have to be there and the table at rest before their boxes are clicked; a
        // reload in between would replace the rows.
        QTRY_VERIFY(table->isSettled() && table->rowWidget(ids.first()) && table->rowWidget(ids.last()));
        for (const qint64 id : ids)
            click(table->rowWidget(id)->checkBox());
        QVERIFY(assignChecked(&page, department, person));
        page.hide();

        // Opened as the not-closed list opens a customer. Each form is closed again before the
        // next, so that one popup is open at a time.
        for (const qint64 id : ids) {
            QPointer<xjkhWidget> form = openForm(true, id, xjkhWidget::Edit, 1);
            QVERIFY(waitFilled(form, id));
            QCOMPARE(child<QComboBox>(form, "comboBox_bm")->currentText(), department);
            QCOMPARE(child<QComboBox>(form, "comboBox_cy")->currentText(), member);
            formsteps::closePopups();
        }
    }

    // A search typed in the public pool's box stays the list's after
    // "客户分配": the assigned customer leaves, the other match stays, a
    // customer the search does not match does not come in, and the box
    // still shows the search.
    void anAssignmentKeepsTheSearchShown()
    {
        // State -1 is the public pool, unlike the 0 of the customer pool in the test above.
        const QVariantMap pool {{QStringLiteral("state"), -1}, {QStringLiteral("responsibilityId"), 0},
            {QStringLiteral("memeberId"), 0}, {QStringLiteral("departmentId"), 0},
            {QStringLiteral("departmentName"), QString()}};
        auto named = [&pool](const QString &name) {
            QVariantMap row = pool;
            row.insert(QStringLiteral("name"), name);
            return row;
        };
        const qint64 assigned = putCustomer(m_live.store(), named(QStringLiteral("搜索留存🚀甲")));
        const qint64 staying = putCustomer(m_live.store(), named(QStringLiteral("搜索留存🚀乙")));
        // The third name has no part of the search in it. It shows both that the search filters
        // and that the reload after the assignment still does.
        const qint64 other = putCustomer(m_live.store(), named(QStringLiteral("另一家<b>x</b>公司")));

        CTeamGPGLPage frame;
        frame.resize(1400, 800);
        frame.setTeamId(kCompany);
        frame.show();
        frame.activate();
        auto *page = qobject_cast<CSalesCustomerPage *>(frame.tabPage(0));
        QVERIFY(page);
        CXsglTableWidget *table = page->table();
        // More than two rows before the search make the drop to exactly two a result of the
        // search.
        QTRY_VERIFY(table->isSettled() && table->rowCount() > 2);
        formsteps::typeInto(frame.searchBox(), QStringLiteral("搜索留存"));
        // The search is sent with the Return key; the text typed before it stays in the box.
        QTest::keyClick(frame.searchBox(), Qt::Key_Return);
        QTRY_VERIFY(table->isSettled() && table->rowCount() == 2 && table->rowWidget(assigned));
        QVERIFY(!table->rowWidget(other));
        click(table->rowWidget(assigned)->checkBox());
        QVERIFY(assignChecked(page, QStringLiteral("销售一部"), 1000021));

        // The list reloads after the assignment. It is at rest and without the assigned customer
        // before the remaining rows are compared, otherwise the old rows could be read.
        QTRY_VERIFY(table->isSettled() && !table->rowWidget(assigned));
        // The exact list rules out two mistakes at once: the assigned customer staying, and the
        // unfiltered pool coming back with the third one.
        QCOMPARE(table->rowOrder(), QList<qint64> {staying});
        QCOMPARE(frame.searchBox()->text(), QStringLiteral("搜索留存"));
    }

    // The not-closed customers' 责任人 filter starts on the user among the
    // service's responsible persons (not on the last of them), and the
    // list asked is the user's.
    void theResponsibleFilterStartsOnTheUser()
    {
        CTeamKhglWcjkhPage page;
        page.resize(1300, 700);
        page.setTeamId(kCompany);
        page.show();
        page.activate();
        CComboBox *box = page.memberBox();
        // The persons are asked from the service. With more than two entries in the box, starting
        // on the user can be told from starting on the first or the last.
        QTRY_VERIFY(box->count() > 2);
        QVERIFY(box->isVisible());
        QTRY_COMPARE(box->currentText(), QStringLiteral("陈思远"));
        // The name alone would also fit a box that simply stopped on its last entry if the user
        // happened to stand there, so the test insists on another position.
        QVERIFY2(box->currentIndex() != box->count() - 1, "the user is not the last responsible person");
        QVERIFY(m_live.settle());
        page.hide();
    }

    // 工作统计 files a customer under the department chosen for it, and a
    // saved follow-up counts in 跟进数量.
    void workStatisticsShowTheChosenDepartmentAndTheFollowUps()
    {
        // No other customer has this channel, which makes it the key by which findWorkRow() finds
        // the customer's line.
        const QString channel = QStringLiteral("工作统计渠道😀");
        QPointer<xjkhWidget> form = openForm(true, 0, xjkhWidget::New, 1);
        QTRY_VERIFY(child<QComboBox>(form, "comboBox_bm")->count() > 1);
        // The owner sits in 总经办 of the organisation and in 销售一部 of sales.
        fill(form,
            CustomerEntry {QStringLiteral("统计客户"), QString(), QString(), QString(), QString(), QString(),
                QString(), channel, QString(), QString(), QStringLiteral("销售一部"),
                QStringLiteral("陈思远")});
        click(child<QPushButton>(form, "sendBtn"));
        QVERIFY(formsteps::waitClosed(form));
        const qint64 id = customerNamed(m_live.store(), QStringLiteral("统计客户"));
        QVERIFY(id != 0);

        CTeamKhtjGztjPage page;
        page.resize(1400, 800);
        page.setTeamId(kCompany);
        page.show();
        QStringList row;
        // Column 0 of the statistics is the department, column 1 the member, column 2 the channel
        // searched for and column 9 the number of follow-ups.
        QVERIFY(findWorkRow(page, channel, &row));
        QCOMPARE(row.value(0), QStringLiteral("销售一部"));
        QCOMPARE(row.value(1), QStringLiteral("陈思远"));
        // The count has to be 0 before the follow-up is saved, so that the 1 at the end can be put
        // down to it.
        QCOMPARE(row.value(9), QStringLiteral("0"));

        form = openForm(true, id, xjkhWidget::Edit, 1);
        QVERIFY(waitFilled(form, id));
        QVERIFY(choose(child<QComboBox>(form, "comboBox_zt"), QStringLiteral("有意向")));
        typeLines(child<QPlainTextEdit>(form, "textEdit_2"), QStringLiteral("第一次电话沟通"));
        click(child<QPushButton>(form, "sendBtn"));
        QVERIFY(formsteps::waitClosed(form));
        // The same page is used again; findWorkRow() activates it anew, and the text list is
        // overwritten with the row as it is now.
        QVERIFY(findWorkRow(page, channel, &row));
        QCOMPARE(row.value(9), QStringLiteral("1"));
    }

private:
    // Shows the work statistics of all time and pages through them until
    // the row of the channel; its texts, column by column.
    bool findWorkRow(CTeamKhtjGztjPage &page, const QString &channel, QStringList *texts)
    {
        page.activate();
        CXsglStatTableWidget *table = page.table();
        // An earlier call may have stopped on a later page. The search starts from page 1 again,
        // or rows before that page would be missed.
        if (table->pager()->currentPage() != 1)
            table->pager()->setCurrentPage(1, true);
        for (int pageNumber = 1;; ++pageNumber) {
            if (pageNumber > 1)
                table->pager()->setCurrentPage(pageNumber, true);
            // Rows and page count are read once the table is at rest, because before that they may
            // still belong to the previous page.
            if (!QTest::qWaitFor([table] { return table->isSettled(); }))
                return false;
            // Records are numbered from 1 here, so the last one is recordCount() itself.
            for (int listRow = 1; listRow <= table->recordCount(); ++listRow) {
                const QStringList row = table->rowTexts(listRow);
                if (row.value(2) == channel) {
                    *texts = row;
                    return true;
                }
            }
            // Checked after the page has been searched, so a single page or an empty result is
            // still looked at once before giving up.
            if (pageNumber >= table->pager()->pageCount())
                return false;
        }
    }
};

// 公盘管理's 待审批列表: approving and rejecting, from the list's buttons and
// in a pending customer's form. The decided customers leave the list, the
// badge counts what is left, and each comes back where its decision sent
// it: the approved to the salesperson who asked, the rejected to the
// public pool.
class TestSalesApprovalEntry : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

private slots:
    // This class has a service of its own, apart from the one of the customer tests, so the
    // pending customers counted here are not mixed with theirs.
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(loadWorkbench());
        // As the main window does at start.
        QSignalSpy counts(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist);
        CXsglManager::instance()->requestListApprovalRecord(0);
        // The counts have to be in before the first test, and the spy was connected before the
        // request so that the answer cannot slip by.
        QVERIFY(counts.wait());
    }
    void cleanup() { formsteps::closePopups(); }

    void decidedCustomersComeBackWhereTheDecisionSendsThem_data()
    {
        // Two flags make four rows: the list's buttons decide both customers at once, the form
        // decides one.
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<bool>("approve");
        QTest::newRow("全部通过") << true << true;
        QTest::newRow("全部驳回") << true << false;
        QTest::newRow("通过 in the form") << false << true;
        QTest::newRow("驳回 in the form") << false << false;
    }
    void decidedCustomersComeBackWhereTheDecisionSendsThem()
    {
        QFETCH(bool, fromList);
        QFETCH(bool, approve);
        // The row's name goes into the customers' names, as customers of earlier rows are still in
        // the store.
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // Taken out of the public pool by 唐雪梅 of 销售一部, waiting for the owner.
        QList<qint64> ids;
        for (const QString &name :
            {QStringLiteral("待审批甲 %1").arg(tag), QStringLiteral("待审批乙 %1").arg(tag)})
            ids << putCustomer(m_live.store(),
                {{QStringLiteral("name"), name}, {QStringLiteral("state"), 3},
                    {QStringLiteral("responsibilityId"), livetest::kSeededUserId},
                    {QStringLiteral("_requester"), 1000020},
                    {QStringLiteral("_approver"), livetest::kSeededUserId}});
        // In the form only the first customer is decided. The second stays pending, which is
        // checked further down to show that the decision did not spread.
        const QList<qint64> decided = fromList ? ids : ids.mid(0, 1);

        CTeamGPGLPage page;
        page.resize(1400, 800);
        page.setTeamId(kCompany);
        page.show();
        page.selectTab(1);
        auto *pending = static_cast<CTeamGpglDsplbPage *>(page.tabPage(1));
        CXsglTableWidget *table = pending->table();
        QTRY_VERIFY(table->isSettled() && table->rowWidget(ids.first()) && table->rowWidget(ids.last())
            && table->rowWidget(ids.first())->checkBox()->isVisible());
        // The badge is the list's count, with the rows just taken out.
        CXsglManager::instance()->requestListApprovalRecord(kCompany);
        // Counted in the store and not taken from the page, so the badge and the list are checked
        // against an independent number. It can be above 2, because each row that decides in the
        // form leaves one customer pending.
        const int waiting = pendingCount();
        QTRY_COMPARE(page.badge()->text(), QString::number(waiting));
        QCOMPARE(table->totalCount(), waiting);

        if (fromList) {
            for (const qint64 id : ids)
                click(table->rowWidget(id)->checkBox());
            click(child<QPushButton>(pending, approve ? "btnQbtg" : "btnQbbh"));
            // The list's buttons ask before they decide all checked customers.
            QVERIFY(confirm());
        } else {
            CSalesRowWidget *row = table->rowWidget(ids.first());
            // A click on the row's background, away from its check box, opens the customer as a
            // person would from the list.
            QTest::mouseClick(row->background(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 25));
            QPointer<xjkhWidget> form
                = qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(form);
            QCOMPARE(form->mode(), int(xjkhWidget::View));
            QCOMPARE(form->listKind(), 3);
            QTRY_COMPARE(
                child<QLineEdit>(form, "lineEdit_name")->text(), QStringLiteral("待审批甲 %1").arg(tag));
            // The form has the same two buttons for every mode. For a pending customer the send
            // button approves and the cancel button rejects, which the text check confirms before
            // the click.
            QPushButton *decide = child<QPushButton>(form, approve ? "sendBtn" : "cancelBtn");
            QCOMPARE(decide->text(), approve ? QStringLiteral("通过") : QStringLiteral("驳回"));
            click(decide);
            QVERIFY(formsteps::waitClosed(form));
        }
        // Both numbers have to fall by the customers decided: with 3 waiting, the list's buttons
        // leave 1 and the form leaves 2.
        QTRY_COMPARE(page.badge()->text(), QString::number(waiting - decided.size()));
        QTRY_VERIFY(table->isSettled() && table->totalCount() == waiting - decided.size());
        for (const qint64 id : decided)
            QVERIFY(!table->rowItem(id));
        // No check is left for a later 全部通过 to send again.
        QList<qint64> checked;
        // The ids of decided customers must not stay checked after their rows are gone, so the
        // list of checked ids is asked for directly and not read from the visible boxes.
        table->checkedCustomerIds(checked);
        QVERIFY(checked.isEmpty());
        if (!fromList)
            QVERIFY(table->rowItem(ids.last()));
        page.hide();

        for (const qint64 id : decided) {
            const QString name = m_live.store()
                                     .row(QStringLiteral("saleCustomer"), id)
                                     .value(QStringLiteral("name"))
                                     .toString();
            // An approved customer is opened as the not-closed list opens it, a rejected one as
            // the public pool shows it. A decision that sent the customer to the wrong place shows
            // in the checks of its branch.
            QPointer<xjkhWidget> form = approve ? openForm(true, id, xjkhWidget::Edit, 1)
                                                : openForm(true, id, xjkhWidget::PoolView, -1);
            QTRY_VERIFY(form->currentCustomer().id == id);
            QCOMPARE(child<QLineEdit>(form, "lineEdit_name")->text(), name);
            if (approve) {
                QVERIFY(waitFilled(form, id));
                // The customer was created with the owner as responsible person and another as the
                // one who asked. Approval has to hand it to the one who asked, so the owner's name
                // here would be wrong.
                QCOMPARE(child<QComboBox>(form, "comboBox_cy")->currentText(), QStringLiteral("唐雪梅"));
            } else {
                QCOMPARE(child<QLabel>(form, "label_37")->text(), QStringLiteral("扔公盘人信息"));
                // The form alone does not prove that the customer is in the pool again, so the
                // service's own list of state -1 is asked as well.
                QVERIFY(listed(-1, id));
            }
            formsteps::closePopups();
        }
    }

private:
    int pendingCount()
    {
        return m_live.store()
            .rowsWhere(QStringLiteral("saleCustomer"),
                [](const QVariantMap &row) {
                    // Counts one company's customers in state 3, the state the test gives its
                    // pending customers; customers of other companies do not enter the badge's
                    // number.
                    return row.value(QStringLiteral("taskId")).toLongLong() == kCompany
                        && row.value(QStringLiteral("state")).toInt() == 3;
                })
            .size();
    }

    // Whether a list of that state holds the customer, as the service answers it.
    bool listed(int state, qint64 id)
    {
        // The company and the state are passed as text in the headers, together with the signed-in
        // user's token.
        QVariantMap headers {{QStringLiteral("proxyUserToken"), m_live.token()},
            {QStringLiteral("taskId"), QString::number(kCompany)},
            {QStringLiteral("state"), QString::number(state)}};
        const devtest::HttpResult result
            = m_live.fixture().post(QStringLiteral("/tc/saleService/listCustomer"), headers);
        // An answer without data or without a list turns into an empty list on the way, so a
        // failed request reads as "not listed".
        for (const QVariant &row :
            result.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList()) {
            if (row.toMap().value(QStringLiteral("id")).toLongLong() == id)
                return true;
        }
        return false;
    }
};

// Both classes are registered with the same tags, and each needs its own line to be run.
ORV_TEST_CLASS(TestSalesCustomerEntry, "net,form");
ORV_TEST_CLASS(TestSalesApprovalEntry, "net,form");
#include "tst_salesentry.moc"
