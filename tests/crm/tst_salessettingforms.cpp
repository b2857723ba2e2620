// The sales side's settings and moves as a person makes them, through the
// live local service: 销售设置's department heads picked, changed and
// cleared; 取消标记 of the follow-up marks, confirmed or not; customers
// thrown into the public pool by their salesperson and asked out of it
// again. Each is read back from the dialog or list opened anew and from the
// service's rows.
#include "entryfixture.h"

#include <app/guide/cbubguidmanager.h>
#include <crm/sales/cteamgpglpage.h>
#include <crm/sales/cteamkhglpage.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/lists/tcgpwidget.h>
#include <crm/sales/xsszwidget.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cusermanager.h>
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

#include <algorithm>

using namespace entrytest;

namespace {

const QString kCustomers = QStringLiteral("saleCustomer");
const QString kSalesDepartments = QStringLiteral("saleDepartment");
// Person 1000020 thus has member id 6000020. The base is added only for an actual person: a
// department without a head keeps memberId 0, not 5000000.
constexpr qint64 kMemberBase = 5000000; // a member id is the person's id and this
constexpr qint64 kSalesperson = 1000020; // 唐雪梅 of 销售一部
const QString kSalespersonAccount = QStringLiteral("13800000020");

QString personName(DevStore &store, qint64 id)
{
    return store.row(QStringLiteral("person"), id).value(QStringLiteral("pname")).toString();
}

// Snapshots keyed by id, so that the state before and after a step compares row by row whatever
// order the store lists its rows in.
QMap<qint64, QVariantMap> rowsById(DevStore &store, const QString &kind)
{
    QMap<qint64, QVariantMap> rows;
    for (const QVariantMap &row : store.rows(kind))
        rows.insert(row.value(QStringLiteral("id")).toLongLong(), row);
    return rows;
}

} // namespace

class TestSalesSettingForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // 销售设置 from the customer management page's button, once it lists
    // the departments.
    QPointer<xsszWidget> openSettings(CTeamKHGLPage &page)
    {
        // The click opens the dialog without waiting for its departments, so two waits follow:
        // first for the popup itself, then for the first row in its list.
        click(page.settingsButton());
        QPointer<xsszWidget> dialog = formsteps::waitForPopup<xsszWidget>();
        // A dialog that did not open and one whose list stayed empty both give null, so the
        // callers need a single QVERIFY before they look for rows.
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->departmentList()->count() > 0; }))
            return nullptr;
        return dialog;
    }
    // Searches by department id, since the position of a row in the dialog is not something the
    // tests rely on. Null when the department is not listed.
    static xsszBMitem *rowOf(xsszWidget *dialog, qint64 departmentId)
    {
        for (int i = 0; i < dialog->departmentList()->count(); ++i) {
            if (dialog->departmentRow(i)->departmentId() == departmentId)
                return dialog->departmentRow(i);
        }
        return nullptr;
    }

private slots:
    // Runs once for the class, so all data rows work on the same store and what one row saves is
    // the starting point of the next. The service has to be up before the workbench can load from
    // it.
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(loadWorkbench());
        CBubGuidManager::instance()->setTeamXsszGuide(false);
    }
    // Runs after each data row, a failed one included. A dialog left open by an early return could
    // otherwise be taken by the next row's waitForPopup for its own.
    void cleanup() { formsteps::closePopups(); }

    // One after the other: a head changed, a head cleared, a head picked
    // where there was none.
    void aSalesHeadComesBackPickedChangedAndCleared_data()
    {
        // The id of a saleDepartment row, not of the department; the test reads the departmentId
        // from that row. The second and third data rows share 8150002, so their order matters: the
        // third starts from the memberId 0 that the second has stored.
        QTest::addColumn<qint64>("record");
        QTest::addColumn<qint64>("person"); // 0: cleared
        QTest::newRow("销售一部's head changed") << qint64(8150001) << kSalesperson;
        QTest::newRow("销售二部's head cleared") << qint64(8150002) << qint64(0);
        QTest::newRow("销售二部's head picked where there was none") << qint64(8150002) << qint64(1000024);
        QTest::newRow("销售三部's head changed") << qint64(8150005) << qint64(1000029);
    }
    void aSalesHeadComesBackPickedChangedAndCleared()
    {
        QFETCH(qint64, record);
        QFETCH(qint64, person);
        DevStore &store = m_live.store();
        const QMap<qint64, QVariantMap> before = rowsById(store, kSalesDepartments);
        // Kept with all its fields, so the comparison after the save notices any write to the
        // organisation chart and not just a changed head.
        const QMap<qint64, QVariantMap> organisation = rowsById(store, QStringLiteral("department"));
        // The dialog's rows are found by department, while the data names the sales row, so the
        // one is derived from the other before anything is changed.
        const qint64 departmentId = before.value(record).value(QStringLiteral("departmentId")).toLongLong();
        const qint64 current = before.value(record).value(QStringLiteral("memberId")).toLongLong();

        CTeamKHGLPage page;
        page.resize(1300, 760);
        page.show();
        page.setTeamId(kCompany);
        page.activate();
        QPointer<xsszWidget> dialog = openSettings(page);
        QVERIFY(dialog);
        xsszBMitem *row = rowOf(dialog, departmentId);
        QVERIFY(row);
        // The dialog has to agree with the store before anything is clicked, otherwise a head that
        // looks right later might have been there from the start. For the third data row this is
        // 0.
        QCOMPARE(row->managerId(), current);
        click(row->setManagerButton());
        // Page 1 holds the list of persons and page 0 the list of departments; the select button
        // leads back to page 0 below.
        QCOMPARE(dialog->pages()->currentIndex(), 1);
        // The person's radio button, or, to clear, the checked one again.
        xsszMemberItem *chosen = nullptr;
        for (int i = 0; i < dialog->personList()->count(); ++i) {
            xsszMemberItem *member = dialog->memberRow(i);
            if (person != 0 ? member->person().id == person : member->isChecked())
                chosen = member;
        }
        // Empty when the person is not in the list or, for a clearing, when no member is checked,
        // which would mean the dialog did not mark the current head.
        QVERIFY(chosen);
        auto *radio = chosen->findChild<QAbstractButton *>(QStringLiteral("btn_select"));
        QVERIFY(radio);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->width() / 2, radio->height() / 2));
        // The click must also be able to uncheck: with person 0 it lands on the head's checked
        // button and has to leave it off, which a plain auto-exclusive radio button would refuse.
        QCOMPARE(chosen->isChecked(), person != 0);
        // The button has to be usable with nobody chosen too, since that is the way a clearing is
        // taken over.
        QVERIFY(dialog->selectButton()->isEnabled());
        click(dialog->selectButton());
        QCOMPARE(dialog->pages()->currentIndex(), 0);
        // isVisibleTo asks whether the label would show together with its row, so the answer does
        // not depend on the window being on screen. Up to here only the dialog has changed; the
        // save comes with the ok button.
        QCOMPARE(row->managerLabel()->isVisibleTo(row), person != 0);
        QCOMPARE(row->setManagerButton()->text(),
            person != 0 ? QStringLiteral("修改") : QStringLiteral("设置部门负责人"));
        click(dialog->okButton());
        QVERIFY(formsteps::waitClosed(dialog, 10000));
        // The store is read only after the traffic has settled, so that the comparison sees the
        // finished save and anything that followed it.
        QVERIFY(m_live.settle());

        // The service: that department's head, the others and the
        // organisation chart's heads as they were.
        QMap<qint64, QVariantMap> expected = before;
        // Only this record is altered in the copy. Picking 1000024 expects 6000024, while clearing
        // expects a plain 0 without the base.
        expected[record].insert(QStringLiteral("memberId"), person != 0 ? person + kMemberBase : 0);
        const QMap<qint64, QVariantMap> after = rowsById(store, kSalesDepartments);
        // Every row from before is visited, but only its memberId is compared; a save may touch
        // other fields of a sales department without failing here.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(after.value(it.key()).value(QStringLiteral("memberId")).toLongLong(),
                it.value().value(QStringLiteral("memberId")).toLongLong());
        QCOMPARE(rowsById(store, QStringLiteral("department")), organisation);

        // Opened anew, the dialog shows it.
        QVERIFY(m_live.login());
        // The new login and the reloaded workbench come before the second page, so that its dialog
        // is filled from the service's answers and not from what the first dialog had in memory.
        QVERIFY(loadWorkbench());
        CTeamKHGLPage again;
        again.resize(1300, 760);
        again.show();
        again.setTeamId(kCompany);
        again.activate();
        dialog = openSettings(again);
        QVERIFY(dialog);
        row = rowOf(dialog, departmentId);
        QVERIFY(row);
        // The same derivation as for the stored row: a picked person shows as the member id, a
        // cleared head as 0.
        QCOMPARE(row->managerId(), person != 0 ? person + kMemberBase : 0);
        QCOMPARE(row->managerLabel()->isVisibleTo(row), person != 0);
        // The tooltip is compared only when there is a head; after a clearing the label is hidden
        // and its tooltip is of no interest.
        if (person != 0)
            QCOMPARE(
                row->managerLabel()->toolTip(), QStringLiteral("部门负责人：") + personName(store, person));
        QCOMPARE(row->setManagerButton()->text(),
            person != 0 ? QStringLiteral("修改") : QStringLiteral("设置部门负责人"));
        click(row->setManagerButton());
        // Checks the whole list and not just the chosen person. With person 0 the expected value
        // is false for each member, so a former head still marked would fail.
        for (int i = 0; i < dialog->personList()->count(); ++i)
            QCOMPARE(dialog->memberRow(i)->isChecked(),
                person != 0 && dialog->memberRow(i)->person().id == person);
    }

    // "取消\n标记" over the not-closed customers of the user: confirmed, every
    // mark of the user's customers goes, others' stay; cancelled, nothing.
    void theFollowUpMarksGoOnlyWhenConfirmed_data()
    {
        // Tells which button of the warning is pressed. Each data row puts its own customers into
        // the store, so the two do not depend on each other.
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("取消") << false;
        QTest::newRow("确定") << true;
    }
    void theFollowUpMarksGoOnlyWhenConfirmed()
    {
        QFETCH(bool, confirmed);
        DevStore &store = m_live.store();
        // Both fields name the same user: responsibilityId holds the person's id, memeberId that
        // id plus kMemberBase.
        const QVariantMap mine {{QStringLiteral("responsibilityId"), livetest::kSeededUserId},
            {QStringLiteral("memeberId"), livetest::kSeededUserId + kMemberBase}};
        QVariantMap marked = mine;
        // The data tag in the name tells the customers of the two runs apart, as both runs share
        // one store.
        marked.insert(QStringLiteral("name"), QStringLiteral("已跟进客户🚀 %1").arg(QTest::currentDataTag()));
        marked.insert(QStringLiteral("callTag"), 1);
        QVariantMap unmarked = mine;
        unmarked.insert(
            QStringLiteral("name"), QStringLiteral("<b>未跟进</b> %1").arg(QTest::currentDataTag()));
        unmarked.insert(QStringLiteral("callTag"), 0);
        const qint64 markedId = putCustomer(store, marked);
        const qint64 unmarkedId = putCustomer(store, unmarked);
        // 宋立伟's, marked: not the user's to clear.
        const qint64 othersId = putCustomer(store, {{QStringLiteral("callTag"), 1}});

        CTeamKhglWcjkhPage page;
        page.resize(1400, 800);
        page.setTeamId(kCompany);
        page.show();
        page.activate();
        CXsglTableWidget *table = page.table();
        // Being settled is not enough, because a list can be settled before these customers are in
        // it; both row widgets have to exist before their marks are read. The third customer is
        // left out of the wait, as nothing here needs its row.
        QTRY_VERIFY(table->isSettled() && table->rowWidget(markedId) && table->rowWidget(unmarkedId));
        // Gives an empty string when there is no such row or it is of another type, so a polling
        // comparison goes on waiting instead of dereferencing null.
        auto markOf = [table](qint64 id) {
            auto *row = qobject_cast<CWcjkhItemWidget *>(table->rowWidget(id));
            return row ? row->markLabel()->property("status").toString() : QString();
        };
        // The marks show once the 责任人 filter is on the user.
        QTRY_COMPARE(markOf(markedId), QStringLiteral("ygj"));
        QCOMPARE(markOf(unmarkedId), QStringLiteral("wgj"));
        // The header is the same widget type as the records, and its mark cell is what clears the
        // marks.
        auto *header = qobject_cast<CWcjkhItemWidget *>(table->headerRow());
        QVERIFY(header);
        QCOMPARE(header->markLabel()->text(), QStringLiteral("取消\n标记"));
        // A press alone, without a release, has to bring up the warning.
        QTest::mousePress(header->findChild<QWidget *>(QStringLiteral("widget_khbj")), Qt::LeftButton);
        CWarnWidget *warn = formsteps::waitForPopup<CWarnWidget>();
        QVERIFY(warn);
        click(warn->findChild<QPushButton *>(
            confirmed ? QStringLiteral("btnOk") : QStringLiteral("btnCancel")));
        QVERIFY(formsteps::waitClosed(warn));
        QVERIFY(m_live.settle());

        // The callTag expected on the user's marked customer: 0 once confirmed, still 1 after a
        // cancel.
        const int left = confirmed ? 0 : 1;
        QCOMPARE(store.row(kCustomers, markedId).value(QStringLiteral("callTag")).toInt(), left);
        QCOMPARE(store.row(kCustomers, unmarkedId).value(QStringLiteral("callTag")).toInt(), 0);
        // Expected to be 1 in both runs. It shows that a confirmed clearing goes by the
        // responsible person and does not sweep the whole company.
        QCOMPARE(store.row(kCustomers, othersId).value(QStringLiteral("callTag")).toInt(), 1);
        page.hide();

        CTeamKhglWcjkhPage again;
        again.resize(1400, 800);
        again.setTeamId(kCompany);
        again.show();
        again.activate();
        table = again.table();
        QTRY_VERIFY(table->isSettled() && table->rowWidget(markedId) && table->rowWidget(unmarkedId));
        QTRY_COMPARE(markOf(markedId), left ? QStringLiteral("ygj") : QStringLiteral("wgj"));
        QCOMPARE(markOf(unmarkedId), QStringLiteral("wgj"));
    }
};

// The public pool as a salesperson uses it: 扔公盘 from the not-closed
// customers, confirmed; the pool lists them; 提出公盘 there, the dialog names
// the approver and lists them, 确认; they wait for the owner, who approves
// them; they are the salesperson's again, as they were.
class TestSalesPoolForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

private slots:
    // No login here, because init does it before each data row; the service and its store are
    // shared by the rows.
    void initTestCase()
    {
        QVERIFY(m_live.start());
        CBubGuidManager::instance()->setTeamXsszGuide(false);
    }
    // Needed before each row: a run that fails halfway may have stopped while the owner was logged
    // in, and the next one has to begin as the salesperson.
    void init() { QVERIFY(logIn(kSalespersonAccount)); }
    void cleanup() { formsteps::closePopups(); }

    void customersThrownIntoThePoolComeBackAsTheyWere_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one, Chinese and an emoji") << QStringList {chineseAndEmoji()};
        QTest::newRow("two at once, markup and a byte-order mark")
            << QStringList {markup(), withByteOrderMark(QStringLiteral("公盘客户"))};
    }
    void customersThrownIntoThePoolComeBackAsTheyWere()
    {
        QFETCH(QStringList, names);
        DevStore &store = m_live.store();
        QList<qint64> ids;
        for (const QString &name : names)
            ids << putCustomer(store,
                {{QStringLiteral("name"), name}, {QStringLiteral("responsibilityId"), kSalesperson},
                    {QStringLiteral("memeberId"), kSalesperson + kMemberBase},
                    {QStringLiteral("address"), QStringLiteral("苏州工业园区星湖街 328 号")},
                    {QStringLiteral("weChat"), QStringLiteral("wx_公盘")},
                    {QStringLiteral("leavingMes"), QStringLiteral("<i>留言</i> 🙂")}});
        // Taken from the store after the creation, so it also holds what putCustomer filled in
        // beyond the fields given above. compareKept measures against it twice, while the
        // customers wait and once they are back.
        QMap<qint64, QVariantMap> before;
        for (qint64 id : ids)
            before.insert(id, store.row(kCustomers, id));

        // 扔公盘.
        CTeamKhglWcjkhPage open;
        open.resize(1400, 800);
        open.setTeamId(kCompany);
        open.show();
        open.activate();
        CXsglTableWidget *table = open.table();
        // Looking at the first and the last id covers them all, since a data row has at most two
        // customers; with one, both are the same row.
        QTRY_VERIFY(table->isSettled() && table->rowWidget(ids.first()) && table->rowWidget(ids.last()));
        for (qint64 id : ids)
            click(table->rowWidget(id)->checkBox());
        auto *throwButton = child<QPushButton>(&open, "btnRgp");
        QVERIFY(throwButton->isVisible());
        click(throwButton);
        QVERIFY(confirm());
        QVERIFY(m_live.settle());
        // The states this test passes through: -1 in the pool, 3 while the request to take a
        // customer out waits for approval, 1 with the salesperson again.
        for (qint64 id : ids)
            QCOMPARE(store.row(kCustomers, id).value(QStringLiteral("state")).toInt(), -1);
        // The list has to drop the rows by itself; the test does not reload it.
        QTRY_VERIFY(table->isSettled() && !table->rowWidget(ids.first()) && !table->rowWidget(ids.last()));
        open.hide();

        // The pool lists them; 提出公盘.
        CTeamGPGLPage frame;
        frame.resize(1400, 800);
        frame.setTeamId(kCompany);
        frame.show();
        frame.activate();
        // Tab 0 is the pool, tab 1 the requests waiting for approval, which the owner opens
        // further down.
        auto *pool = qobject_cast<CTeamGpglGplbPage *>(frame.tabPage(0));
        QVERIFY(pool);
        table = pool->table();
        QTRY_VERIFY(table->isSettled() && table->rowWidget(ids.first()) && table->rowWidget(ids.last()));
        for (qint64 id : ids)
            click(table->rowWidget(id)->checkBox());
        auto *takeOut = child<QPushButton>(pool, "btnTcgp");
        QVERIFY(takeOut->isVisible());
        click(takeOut);
        QPointer<tcgpWidget> dialog = formsteps::waitForPopup<tcgpWidget>();
        QVERIFY(dialog);
        // The approver named is the seeded owner, whose id the stored request has to carry as
        // _approver as well.
        QCOMPARE(dialog->nameLabel()->text(), personName(store, livetest::kSeededUserId));
        // The order in the dialog is left open by sorting its ids. The other side is compared as
        // it was created, which relies on putCustomer handing out rising ids.
        QList<qint64> listed = dialog->customerIds();
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, ids);
        click(dialog->okButton());
        QVERIFY(formsteps::waitClosed(dialog, 10000));
        QVERIFY(m_live.settle());
        QTRY_VERIFY(table->isSettled() && !table->rowWidget(ids.first()) && !table->rowWidget(ids.last()));

        // Waiting for the owner, everything else as it was.
        for (qint64 id : ids) {
            const QVariantMap stored = store.row(kCustomers, id);
            QCOMPARE(stored.value(QStringLiteral("state")).toInt(), 3);
            QCOMPARE(stored.value(QStringLiteral("_requester")).toLongLong(), kSalesperson);
            QCOMPARE(stored.value(QStringLiteral("_approver")).toLongLong(), livetest::kSeededUserId);
            compareKept(stored, before.value(id));
        }
        frame.hide();

        // The owner approves them all in the pending list.
        QVERIFY(logIn(QString()));
        CTeamGPGLPage approvals;
        approvals.resize(1400, 800);
        approvals.setTeamId(kCompany);
        approvals.show();
        approvals.selectTab(1);
        auto *pending = static_cast<CTeamGpglDsplbPage *>(approvals.tabPage(1));
        table = pending->table();
        // The check box is part of the wait here, because the next step clicks it and a row can
        // exist before its box is shown.
        QTRY_VERIFY(table->isSettled() && table->rowWidget(ids.first()) && table->rowWidget(ids.last())
            && table->rowWidget(ids.first())->checkBox()->isVisible());
        for (qint64 id : ids)
            click(table->rowWidget(id)->checkBox());
        click(child<QPushButton>(pending, "btnQbtg"));
        QVERIFY(confirm());
        QVERIFY(m_live.settle());
        QTRY_VERIFY(table->isSettled() && !table->rowWidget(ids.first()) && !table->rowWidget(ids.last()));
        approvals.hide();

        // Back with the salesperson, as they were before the pool.
        QVERIFY(logIn(kSalespersonAccount));
        CTeamKhglWcjkhPage back;
        back.resize(1400, 800);
        back.setTeamId(kCompany);
        back.show();
        back.activate();
        table = back.table();
        QTRY_VERIFY(table->isSettled() && table->rowWidget(ids.first()) && table->rowWidget(ids.last()));
        // The names are compared through the list as well as in the store, so markup, an emoji or
        // a byte-order mark must reach the row exactly as entered.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(table->rowWidget(ids.at(i))->customer().name, names.at(i));
        for (qint64 id : ids) {
            const QVariantMap stored = store.row(kCustomers, id);
            QCOMPARE(stored.value(QStringLiteral("state")).toInt(), 1);
            QCOMPARE(stored.value(QStringLiteral("responsibilityId")).toLongLong(), kSalesperson);
            compareKept(stored, before.value(id));
        }
    }

private:
    // Logged in as that account (empty: the seeded owner) with the
    // workbench's caches and the address book loaded as at start.
    bool logIn(const QString &account)
    {
        // The workbench loads only after a successful login, as && stops at the first failure. An
        // empty account selects the plain login.
        if (!(account.isEmpty() ? m_live.login() : m_live.loginAs(account)) || !loadWorkbench())
            return false;
        // Gives no result to check here; settling afterwards is what lets the address book arrive
        // before a test goes on.
        CUserManager::instance()->GetContacts();
        return m_live.settle();
    }
    static void compareKept(const QVariantMap &stored, const QVariantMap &before)
    {
        // Leaves out what the pool is meant to change, such as the state. A mismatch marks the
        // test as failed but returns only from this helper, so the caller still runs its next
        // steps.
        for (const char *key : {"name", "phone", "weChat", "address", "channel", "provinceName", "leavingMes",
                 "departmentId", "memeberId", "createDate", "creatorId"})
            QCOMPARE(stored.value(QLatin1String(key)), before.value(QLatin1String(key)));
    }
};

ORV_TEST_CLASS(TestSalesSettingForms, "net,form");
ORV_TEST_CLASS(TestSalesPoolForms, "net,form");

#include "tst_salessettingforms.moc"
