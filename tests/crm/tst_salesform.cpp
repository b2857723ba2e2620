// The sales customer form against the real CXsglManager on the loopback
// service: the checks before a save, the request bodies, who may choose
// which responsible person, read-only customers, one request per save and
// approvals that close only when the service accepts.
#include "salesfixture.h"

#include <crm/sales/xjkhwidget.h>
#include <data/business/cxsglmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <support/typing.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace salestest;

namespace {

const QString kAddPath = QStringLiteral("/tc/saleService/addCustomer");
const QString kUpdatePath = QStringLiteral("/tc/saleService/updateCustomer");
// The tests use this path both to set the service's answer and to look up what was sent, so one
// constant keeps the two in step.
const QString kApprovalCustomerPath = QStringLiteral("/tc/saleService/approvalCustomer");

// Gives a null string when no tip exists, so a missing message fails the caller's comparison
// instead of dereferencing a null pointer.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// A person has two numbers: id is the one compared with a customer's personId, and spareVal holds
// the member id as text, which is what comboBox_cy carries as item data. The user is 1001 in the
// first sense and 9001 in the second.
QVariantMap person(qint64 id, const QString &name, qint64 memberId)
{
    return {{"id", id}, {"pname", name}, {"spareVal", QString::number(memberId)}};
}

// 销售一部 with the user (1001) as head or as a plain member.
QVariantList departmentsWithUser(bool head)
{
    // The department's memberId names its head. With head set it is 9001, the user; otherwise it
    // is 9003, 袁媛, and the user is still in personList. The second department never contains the
    // user, so it can stand for a department the user has no part in.
    return {QVariantMap {{"id", 81}, {"departmentId", 801}, {"departmentName", QStringLiteral("销售一部")},
                {"memberId", head ? 9001 : 9003},
                {"personList",
                    QVariantList {person(1003, QStringLiteral("袁媛"), 9003),
                        person(1001, QStringLiteral("陈思远"), 9001),
                        person(1004, QStringLiteral("周杰"), 9004)}}},
        QVariantMap {{"id", 82}, {"departmentId", 802}, {"departmentName", QStringLiteral("销售二部")},
            {"memberId", 9013}, {"personList", QVariantList {person(1013, QStringLiteral("钱多多"), 9013)}}}};
}

} // namespace

// Each test opens a real form through open() or openNew(), drives its child widgets by object name
// and then checks the widgets, the tip or the requests the service recorded. Renaming a child in
// the form therefore makes findChild return null here, and most calls use the result without
// testing it.
class TestSalesForm : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and again for every data row, so a route set by
    // one row has to be set again by the next. Both companies are loaded because the tests open
    // forms for either of them.
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompany(kOwned));
        QVERIFY(loadCompany(kAdministered));
    }
    void cleanup()
    {
        // A failed QCOMPARE returns from the test at once and leaves its form open, so the popups
        // are removed here. Deleting a popup has to change currentPopup(), or the loop would not
        // end.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
    }

    void checkInputRefusesInOrder_data()
    {
        // Each row changes what one check looks at and gives the tip expected from it; a row given
        // ok expects the input to pass.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("department");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("tip");
        const QString ok;
        QTest::newRow("all set") << "南京方圆"
                                 << "13800000000" << true << "展会" << ok;
        QTest::newRow("no name") << ""
                                 << "" << true << "展会"
                                 << "用户名必填!";
        QTest::newRow("blank name") << "   "
                                    << "" << true << "展会"
                                    << "用户名必填!";
        // Eleven digits are not enough for a mobile number: the same length starting with 1 passes
        // in the first row, starting with 2 it is refused.
        QTest::newRow("mobile starting with 2") << "南京方圆"
                                                << "23800000000" << true << "展会"
                                                << "请输入正确的电话号!";
        QTest::newRow("landline with area code") << "南京方圆"
                                                 << "0755-12345678" << true << "展会" << ok;
        QTest::newRow("landline of 7") << "南京方圆"
                                       << "1234567" << true << "展会" << ok;
        // The part after the area code is too short here. Eight digits after 0755- pass above, and
        // so do seven digits with no code, but six after 010- do not.
        QTest::newRow("6 digits after code") << "南京方圆"
                                             << "010-123456" << true << "展会"
                                             << "请输入正确的电话号!";
        QTest::newRow("no department") << "南京方圆"
                                       << "" << false << "展会"
                                       << "负责人必填!";
        QTest::newRow("no channel") << "南京方圆"
                                    << "" << true << ""
                                    << "渠道来源必填!";
    }
    void checkInputRefusesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(bool, department);
        QFETCH(QString, channel);
        QFETCH(QString, tip);
        // The owned company is used because its department box starts on a prompt entry, which
        // makes a form without a responsible person possible.
        xjkhWidget *form = openNew(kOwned);
        form->findChild<QLineEdit *>("lineEdit_name")->setText(name);
        form->findChild<QLineEdit *>("lineEdit_phone")->setText(phone);
        // The field filters what it takes, so this proves that the number, dash included, reached
        // it unchanged. Otherwise checkInput() would be judging a different text from the row's.
        QCOMPARE(form->findChild<QLineEdit *>("lineEdit_phone")->text(), phone);
        form->findChild<QLineEdit *>("lineEdit_channel")->setText(channel);
        // Entry 0 is the prompt and counts as no department; entry 1 is the first real one.
        form->findChild<QComboBox *>("comboBox_bm")->setCurrentIndex(department ? 1 : 0);
        // Opening the form or an earlier row may have left a tip behind, and its text must not be
        // taken for the answer of the check below.
        if (CTools::currentTip())
            CTools::currentTip()->close();
        QCOMPARE(form->checkInput(), tip.isEmpty());
        if (!tip.isEmpty())
            QCOMPARE(currentTip(), tip);
    }

    // Pasted past a field's limit (the message's 500, the name's 20, in
    // units: an emoji takes two): what fits stays, and never half an emoji.
    // The phone field keeps its digits-only rule.
    void fieldsCutPastTheirLimitKeepWholeCharacters_data()
    {
        // Lengths are QString units. With 498 letters an emoji ends exactly at 500 and stays; with
        // 499 it would end at 501, so all of it goes and one place remains unused. With 497, two
        // emoji would also reach 501: the first stays, the second goes, leaving 499.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("at"); // the cursor; -1 the end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const QString smile = QStringLiteral("😀");
        const QString a499(499, QLatin1Char('a'));
        const QString a498(498, QLatin1Char('a'));
        const QString a497(497, QLatin1Char('a'));
        const QString name19 = QString(19, QChar(0x5ba2));
        QTest::newRow("message: an emoji into the last two places")
            << "textEdit" << a498 << -1 << smile << a498 + smile;
        QTest::newRow("message: an emoji with one place left") << "textEdit" << a499 << -1 << smile << a499;
        QTest::newRow("message: two emoji with three places left")
            << "textEdit" << a497 << -1 << smile + smile << a497 + smile;
        // Refusing the paste must leave the text after the cursor alone. Cutting the surplus off
        // the end instead would keep the emoji and lose letters that were already there.
        QTest::newRow("message: an emoji in the middle with one place left")
            << "textEdit" << a499 << 10 << smile << a499;
        // Nothing is pasted here: the limit has to hold for setPlainText() too. The 501 units cut
        // at 500 would end in the first half of the emoji, so the result is 499.
        QTest::newRow("message: set past the limit halving an emoji")
            << "textEdit" << a499 + smile << -1 << "" << a499;
        QTest::newRow("name: an emoji with one place left")
            << "lineEdit_name" << name19 << -1 << smile << name19;
        QTest::newRow("phone: a letter and an emoji refused")
            << "lineEdit_phone"
            << "138" << -1 << QStringLiteral("a") + smile << "138";
        // Shows that pasting into the phone field works at all, so the refusal in the row above
        // comes from the characters and not from a paste that does nothing.
        QTest::newRow("phone: digits taken") << "lineEdit_phone"
                                             << "138" << -1 << "0000"
                                             << "1380000";
    }
    void fieldsCutPastTheirLimitKeepWholeCharacters()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        xjkhWidget *form = openNew(kOwned);
        // The text goes through the clipboard so that paste() takes the same route as a user's
        // paste, rather than setting the field directly.
        QGuiApplication::clipboard()->setText(pasted);
        QString shown;
        // findChild() matches the type as well as the name, so a line edit's name gives null here
        // and selects the other branch.
        if (auto *message = form->findChild<QPlainTextEdit *>(field)) {
            message->setPlainText(before);
            if (!pasted.isEmpty()) {
                QTextCursor cursor = message->textCursor();
                // The position must lie inside the text. That holds because the row that starts
                // past the limit pastes nothing and never gets here.
                cursor.setPosition(at < 0 ? before.size() : at);
                message->setTextCursor(cursor);
                message->paste();
                // At the end, the cursor follows what was kept, for example 500 after 498 letters
                // and an emoji. In the middle it is expected not to move, which is right only for
                // a paste that is refused; a row whose paste fits there would need the inserted
                // length added.
                QCOMPARE(message->textCursor().position(), at < 0 ? kept.size() : at);
            }
            shown = message->toPlainText();
        } else {
            auto *box = form->findChild<QLineEdit *>(field);
            QVERIFY(box);
            box->setText(before);
            // setText() leaves the cursor at the end, so the line edits always paste there and the
            // row's cursor position is not used.
            box->paste();
            shown = box->text();
        }
        QCOMPARE(shown, kept);
        QVERIFY(!orvtest::holdsHalfCharacter(shown));
    }

    void newCustomerSendsOnlyWhatIsSetAndOnceAtATime()
    {
        xjkhWidget *form = openNew(kOwned);
        QCOMPARE(form->role(), int(xjkhWidget::CompanyManager));
        auto *department = form->findChild<QComboBox *>("comboBox_bm");
        auto *member = form->findChild<QComboBox *>("comboBox_cy");
        // The prompt plus two departments. Nothing is chosen yet, so the member box shows its own
        // prompt.
        QCOMPARE(department->count(), 3);
        QCOMPARE(department->currentIndex(), 0);
        QCOMPARE(member->itemText(0), QStringLiteral("请选择部门成员"));
        // Choosing a department refills the member box: member 9003 becomes current and the prompt
        // is gone, so a member can no longer be left unchosen.
        department->setCurrentIndex(1);
        QCOMPARE(member->currentData().toLongLong(), 9003);
        QVERIFY(member->findText(QStringLiteral("请选择部门成员")) < 0);
        form->findChild<QLineEdit *>("lineEdit_name")->setText(QStringLiteral("南京方圆"));
        form->findChild<QLineEdit *>("lineEdit_channel")->setText(QStringLiteral("展会"));
        const QVariantMap map = form->newCustomerMap();
        // The phone was never filled in; this comparison holds whether the key is missing or
        // blank. The other phone and the province are stricter: their keys must not be in the body
        // at all.
        QCOMPARE(map.value("phone").toString(), QString());
        QVERIFY(!map.contains("otherPhone"));
        QVERIFY(!map.contains("provinceCode") && !map.contains("provinceName"));
        QCOMPARE(map.value("departmentId").toString(), QStringLiteral("801"));
        // The key is spelled memeberId in the body. A lookup with another spelling would give an
        // empty value, so the spelling has to stay the same wherever the key is used.
        QCOMPARE(map.value("memeberId").toString(), QStringLiteral("9003"));
        QCOMPARE(map.value("taskId").toString(), QString::number(kOwned));
        QVERIFY(orvtest::saveWindowShot(form, QStringLiteral("crm_form_new")));

        // Refused: the form stays with the message; the button waits meanwhile.
        m_service.answerEnvelope(kAddPath, R"({"code":500,"message":"客户已存在","data":null})");
        auto *send = form->findChild<QPushButton *>("sendBtn");
        // The reply can arrive only once the event loop runs, so the button's state right after
        // the click is that of a request still under way.
        send->click();
        QVERIFY(!send->isEnabled());
        // A click on a disabled button does nothing, which is why the service counts one request
        // below and not two.
        send->click();
        QTRY_VERIFY(send->isEnabled());
        QCOMPARE(currentTip(), QStringLiteral("客户已存在"));
        QCOMPARE(m_service.requestsTo(kAddPath).size(), 1);
        QVERIFY(form->isVisible());

        m_service.answerEnvelope(kAddPath, R"({"code":200,"message":"","data":null})");
        // Closing may delete the form, so it is watched through a QPointer; both deleted and
        // hidden count as closed.
        QPointer<xjkhWidget> guard(form);
        send->click();
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(currentTip(), QStringLiteral("新建客户成功!"));
    }

    void rolesChooseTheResponsible_data()
    {
        QTest::addColumn<bool>("head");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("members");
        // A head may choose among all three members of the department. A plain member gets a
        // single entry, the user.
        QTest::newRow("department head") << true << int(xjkhWidget::DepartmentManager) << 3;
        QTest::newRow("department member") << false << int(xjkhWidget::DepartmentMember) << 1;
    }
    void rolesChooseTheResponsible()
    {
        QFETCH(bool, head);
        QFETCH(int, role);
        QFETCH(int, members);
        // The route is set before the form opens because opening it is what leads to the
        // department answer that open() waits for.
        m_service.server.route(
            "POST", kDepartmentPath, orvtest::Answer::envelope(200, departmentsWithUser(head)));
        xjkhWidget *form = openNew(kAdministered);
        QCOMPARE(form->role(), role);
        auto *department = form->findChild<QComboBox *>("comboBox_bm");
        auto *member = form->findChild<QComboBox *>("comboBox_cy");
        // Two entries, against three for the company's manager, and department 801 is already
        // chosen. In both roles the user, 9001, is the member chosen at the start.
        QCOMPARE(department->count(), 2);
        QCOMPARE(department->currentData().toLongLong(), 801);
        QCOMPARE(member->count(), members);
        QCOMPARE(member->currentData().toLongLong(), 9001);

        // A second answer rebuilds the choice.
        QSignalSpy departments(CXsglManager::instance(), &CXsglManager::signal_departments);
        // The spy is created before this call so that the signal cannot be missed. If the form
        // added to its list instead of rebuilding it, the count would grow past two.
        CXsglManager::instance()->requestListDepartment(kAdministered, 1);
        QVERIFY(departments.wait());
        QCOMPARE(department->count(), 2);
        QCOMPARE(department->currentData().toLongLong(), 801);
    }

    void editStartsFromTheCustomerAsRead()
    {
        QVariantMap row = customer(61, QStringLiteral("南京方圆科技发展股份有限公司总部华东区"), 1, 7000);
        // Person 1001 is the user, so the customer is the user's own and the form opens for
        // editing even though the company is not the user's.
        row.insert("personId", 1001);
        row.insert("departmentId", 801);
        row.insert("memeberId", 9004);
        // The test never touches this value in the form, yet it must be in the edited map. It
        // shows that the map starts from the customer as read and does not hold just what the
        // widgets show.
        row.insert("remarkOfService", QStringLiteral("保留"));
        row.insert("phone", QStringLiteral("0755-12345678"));
        routeCustomers(m_service, {row});
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, row));
        // The labels are loaded before the form opens, since the status box offers them and the
        // choice below needs an entry 1.
        QVERIFY(loadLabels());
        xjkhWidget *form = open(kAdministered, 61, xjkhWidget::Edit, 1, false);
        QTRY_COMPARE(form->titleLabel()->text(), QStringLiteral("编辑客户"));
        QVERIFY(form->findChild<QLineEdit *>("lineEdit_name")->isEnabled());
        QVERIFY(form->findChild<QPushButton *>("sendBtn")->isVisibleTo(form));
        // Stored values come back whole, even beyond what may be typed.
        QCOMPARE(form->findChild<QLineEdit *>("lineEdit_name")->text(), row.value("name").toString());
        QCOMPARE(form->findChild<QLineEdit *>("lineEdit_phone")->text(), QStringLiteral("0755-12345678"));
        auto *status = form->findChild<QComboBox *>("comboBox_zt");
        // Choosing the parent label is enough: the sub label A1 goes into the map without being
        // chosen separately.
        status->setCurrentIndex(1);
        const QVariantMap map = form->editCustomerMap();
        QCOMPARE(map.value("id").toLongLong(), 61);
        QCOMPARE(map.value("remarkOfService").toString(), QStringLiteral("保留"));
        QCOMPARE(map.value("labelParentCode").toString(), QStringLiteral("A"));
        QCOMPARE(map.value("labelSubCode").toString(), QStringLiteral("A1"));
        QVERIFY(map.contains("labelContent"));
        QVERIFY(orvtest::saveWindowShot(form, QStringLiteral("crm_form_edit")));
    }

    // "新客户" under "有效" is the state of a customer nobody has followed up
    // yet: its first entry is no choice, and a follow-up left on it is refused.
    void theUnfollowedLabelIsNoFollowUp()
    {
        QVariantMap row = customer(63, QStringLiteral("苏州恒信"), 1, 7000);
        row.insert("personId", 1001);
        row.insert("departmentId", 801);
        row.insert("memeberId", 9004);
        routeCustomers(m_service, {row});
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, row));
        const auto label = [](const char *code, const char *name) {
            return QVariantMap {{"code", QLatin1String(code)}, {"name", QString::fromUtf8(name)}};
        };
        // Y1 and Y3 have the same name on purpose. This tells apart dropping the first entry,
        // which concerns Y1, from refusing the name, which still applies to Y3.
        m_service.server.route("POST", kLabelPath,
            orvtest::Answer::envelope(200,
                QVariantList {QVariantMap {{"dictionaryBean", label("Y", "有效")},
                    {"subDictionaryList",
                        QVariantList {
                            label("Y1", "新客户"), label("Y2", "老客户"), label("Y3", "新客户")}}}}));
        QVERIFY(loadLabels());
        xjkhWidget *form = open(kAdministered, 63, xjkhWidget::Edit, 1, false);
        QTRY_COMPARE(form->findChild<QLineEdit *>("lineEdit_name")->text(), QStringLiteral("苏州恒信"));
        auto *status = form->findChild<QComboBox *>("comboBox_zt");
        auto *content = form->findChild<QComboBox *>("comboBox_nr");
        status->setCurrentIndex(1);
        QCOMPARE(status->currentText(), QStringLiteral("有效"));
        // Three sub labels came in and two are offered. Y1 is left out, while Y3 stays in the list
        // despite its name and is refused later by checkInput().
        QCOMPARE(content->count(), 2);
        QCOMPARE(content->itemData(0).toString(), QStringLiteral("Y2"));
        QCOMPARE(content->itemData(1).toString(), QStringLiteral("Y3"));
        // The other required fields are set, so only the label decides.
        form->findChild<QComboBox *>("comboBox_bm")->setCurrentIndex(1);
        form->findChild<QLineEdit *>("lineEdit_channel")->setText(QStringLiteral("展会"));
        content->setCurrentIndex(1);
        if (CTools::currentTip())
            CTools::currentTip()->close();
        QVERIFY(!form->checkInput());
        QCOMPARE(currentTip(), QStringLiteral("请选择跟进状态"));
        // Only the sub label changes between the two checks, from Y3 to Y2, so the refusal above
        // can have no other cause.
        content->setCurrentIndex(0);
        QVERIFY(form->checkInput());
    }

    void customerOfAnotherSalespersonIsShownReadOnly()
    {
        QVariantMap row = customer(62, QStringLiteral("无锡宏达"), 1, 7000);
        // Person 1013 in department 802 gives the user no claim to this customer, neither as its
        // salesperson nor as head of its department.
        row.insert("personId", 1013);
        row.insert("departmentId", 802);
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, row));
        xjkhWidget *form = open(kAdministered, 62, xjkhWidget::Edit, 1, false);
        // The name arrives with the customer's answer. Checking the disabled state earlier could
        // pass before the form had judged the customer at all.
        QTRY_COMPARE(form->findChild<QLineEdit *>("lineEdit_name")->text(), QStringLiteral("无锡宏达"));
        QVERIFY(!form->findChild<QLineEdit *>("lineEdit_name")->isEnabled());
        // isVisibleTo() asks whether the button would show if the form did, so the result does not
        // depend on the form's window being on screen.
        QVERIFY(!form->findChild<QPushButton *>("sendBtn")->isVisibleTo(form));
    }

    // Three rules make a customer editable, each on its own: the company's
    // manager, the customer's own salesperson, the head of its department.
    void eachRuleAloneMayEditACustomer_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<qint64>("salesperson");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("editable");
        // In each of the first three rows exactly one rule holds. Here the user manages the
        // company but is neither salesperson nor head; the next two rows change to the other
        // company and meet one rule each, and the last meets none.
        QTest::newRow("the company's manager, another's customer")
            << qint64(kOwned) << qint64(1004) << false << true;
        QTest::newRow("the customer's own salesperson only")
            << qint64(kAdministered) << qint64(1001) << false << true;
        QTest::newRow("the department's head only") << qint64(kAdministered) << qint64(1004) << true << true;
        QTest::newRow("none of them") << qint64(kAdministered) << qint64(1004) << false << false;
    }
    void eachRuleAloneMayEditACustomer()
    {
        QFETCH(qint64, company);
        QFETCH(qint64, salesperson);
        QFETCH(bool, head);
        QFETCH(bool, editable);
        QVariantMap row = customer(64, QStringLiteral("常州同创"), 1, 7000);
        row.insert("personId", salesperson);
        row.insert("departmentId", 801);
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, row));
        m_service.server.route(
            "POST", kDepartmentPath, orvtest::Answer::envelope(200, departmentsWithUser(head)));
        xjkhWidget *form = open(company, 64, xjkhWidget::Edit, 1, false);
        QTRY_COMPARE(form->findChild<QLineEdit *>("lineEdit_name")->text(), QStringLiteral("常州同创"));
        // The state is polled because the name may be filled in before the right to edit has been
        // applied. The button and the title are read once after that and must agree with it.
        QTRY_COMPARE(form->findChild<QLineEdit *>("lineEdit_name")->isEnabled(), editable);
        QCOMPARE(form->findChild<QPushButton *>("sendBtn")->isVisibleTo(form), editable);
        QCOMPARE(
            form->titleLabel()->text(), editable ? QStringLiteral("编辑客户") : QStringLiteral("查看信息"));
    }

    void modesShowTheirTitleButtonsAndMasks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<QString>("phone");
        // All rows use the same company, so the differences come from the mode, the kind and the
        // administrator flag. For a pool customer the flag decides the phone's mask; for a pending
        // one it decides the buttons, and the phone is shown either way.
        QTest::newRow("pool without right") << 3 << -1 << false << "查看信息" << false << "****";
        QTest::newRow("pool as administrator") << 3 << -1 << true << "查看信息" << false << "13912340063";
        QTest::newRow("pending, administrator") << 1 << 3 << true << "查看信息" << true << "13912340063";
        QTest::newRow("pending, no right") << 1 << 3 << false << "查看信息" << false << "13912340063";
        QTest::newRow("closed") << 1 << 2 << false << "查看信息" << false << "13912340063";
    }
    void modesShowTheirTitleButtonsAndMasks()
    {
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(bool, admin);
        QFETCH(QString, title);
        QFETCH(bool, buttons);
        QFETCH(QString, phone);
        const QVariantMap row = customer(63, QStringLiteral("常州天成"), kind);
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, row));
        xjkhWidget *form = open(kOwned, 63, mode, kind, admin);
        QTRY_COMPARE(form->findChild<QLineEdit *>("lineEdit_name")->text(), QStringLiteral("常州天成"));
        QCOMPARE(form->titleLabel()->text(), title);
        QCOMPARE(form->findChild<QWidget *>("control_widget")->isVisibleTo(form), buttons);
        QCOMPARE(form->findChild<QLineEdit *>("lineEdit_phone")->text(), phone);
        // The button that saves a customer elsewhere carries the approval here, so its text has to
        // change with its task.
        if (buttons)
            QCOMPARE(form->findChild<QPushButton *>("sendBtn")->text(), QStringLiteral("通过"));
        // The third tab is disabled in one row only, the pool customer seen without the
        // administrator flag. With kind -1 and the flag set, or with kind 2 or 3, it is enabled.
        QCOMPARE(form->tabButton(2)->isEnabled(), kind != -1 || admin);
    }

    // 取消 decides only for an administrator looking at a pending customer;
    // anywhere else it closes the form and sends no decision.
    void cancelElsewhereClosesWithoutADecision_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("admin");
        QTest::newRow("new customer, administrator") << 0 << 1 << true;
        QTest::newRow("closed customer, viewed") << 1 << 2 << false;
        QTest::newRow("pending customer, no right") << 1 << 3 << false;
    }
    void cancelElsewhereClosesWithoutADecision()
    {
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(bool, admin);
        const QVariantMap row = customer(63, QStringLiteral("常州天成"), kind);
        m_service.server.route("POST", kCustomerInfoPath, orvtest::Answer::envelope(200, row));
        // The path would accept a decision, so one sent by mistake would be answered normally and
        // show up in the recorded paths.
        m_service.answerEnvelope(kApprovalCustomerPath, R"({"code":200,"message":"","data":null})");
        QPointer<xjkhWidget> form(open(kOwned, mode == 0 ? 0 : 63, mode, kind, admin));
        // A new customer has nothing to load. For the others the click waits for the customer's
        // data, so that the form is in its final state when 取消 is pressed.
        if (mode != 0)
            QTRY_COMPARE(form->findChild<QLineEdit *>("lineEdit_name")->text(), QStringLiteral("常州天成"));
        form->findChild<QPushButton *>("cancelBtn")->click();
        QTRY_VERIFY(!form || !form->isVisible());
        // A request leaves the form some time after the click. Without letting the traffic settle
        // first, the check below could pass merely because it looked too early.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kApprovalCustomerPath));
    }

    void approvalClosesOnlyWhenAccepted()
    {
        m_service.server.route("POST", kCustomerInfoPath,
            orvtest::Answer::envelope(200, customer(64, QStringLiteral("扬州瑞丰"), 3)));
        xjkhWidget *form = open(kOwned, 64, xjkhWidget::View, 3, true);
        m_service.answerEnvelope(
            kApprovalCustomerPath, R"({"code":403,"message":"该客户已被审批","data":null})");
        auto *approve = form->findChild<QPushButton *>("sendBtn");
        approve->click();
        QVERIFY(!approve->isEnabled());
        QTRY_VERIFY(approve->isEnabled());
        QCOMPARE(currentTip(), QStringLiteral("该客户已被审批"));
        QVERIFY(form->isVisible());
        // The decision travels in the approvalType header, 1 for approval and 0 for refusal, while
        // the body is a JSON array of customer ids, here the single 64.
        const orvtest::RecordedRequest sent = m_service.requestsTo(kApprovalCustomerPath).last();
        QCOMPARE(servicetest::headerText(sent, "approvalType"), QStringLiteral("1"));
        QCOMPARE(QJsonDocument::fromJson(sent.body).toVariant().toStringList(), QStringList {"64"});

        m_service.answerEnvelope(kApprovalCustomerPath, R"({"code":200,"message":"","data":null})");
        QPointer<xjkhWidget> guard(form);
        // The same form is used again after the refused approval, which shows it is still able to
        // send. For an administrator with a pending customer this button sends the refusal instead
        // of just closing.
        form->findChild<QPushButton *>("cancelBtn")->click();
        QTRY_VERIFY(!guard || !guard->isVisible());
        QCOMPARE(servicetest::headerText(m_service.requestsTo(kApprovalCustomerPath).last(), "approvalType"),
            QStringLiteral("0"));
    }

private:
    // Returns once the departments have arrived, but does not wait for the customer's own data;
    // tests that need it poll the name field first. If no department answer comes in time, the
    // form is returned as it is and the test's own checks fail.
    xjkhWidget *open(qint64 company, qint64 customerId, int mode, int kind, bool admin)
    {
        auto *form = qobject_cast<xjkhWidget *>(
            ShowWidgetByName<xjkhWidget>(QStringLiteral("xjkhWidget"), QStringLiteral("新建")));
        // The spy must exist before setCustomer(), or an early signal would be lost and the wait
        // would run to its timeout.
        QSignalSpy departments(CXsglManager::instance(), &CXsglManager::signal_departments);
        form->setCustomer(admin, company, customerId, mode, kind);
        if (!departments.wait())
            return form;
        // Gives pending events a chance to run after the signal, so that the boxes can be filled
        // before the test reads them.
        QCoreApplication::processEvents();
        return form;
    }
    // Customer id 0 stands for a customer that does not exist yet. The administrator flag is set,
    // yet the roles tests still see department roles, so the role does not come from this flag.
    xjkhWidget *openNew(qint64 company) { return open(company, 0, xjkhWidget::New, 1, true); }

    // Shared by all tests of the class and handed to start() before each of them.
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestSalesForm, "net");
#include "tst_salesform.moc"
