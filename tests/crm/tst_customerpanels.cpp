// The group panel, the change log and the visibility scope against the real
// local service (in this process, from the project's seed), signed in as the
// owner of company 3000001: one group per Return and focus-out, nothing for
// a blank or unchanged name, the rename tip on acceptance, the delete
// question by customer count; the log newest first with its row heights;
// the scope sorted, confirmable only once the list is there, sending the
// unchecked departments and closing on acceptance.
#include "../devservice/devservicefixture.h"

#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <crm/profiles/chypanel.h>
#include <crm/profiles/ckhzlbgjlwidget.h>
#include <crm/profiles/ckjfwwidget.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cusermanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>

#include <QCheckBox>
#include <QCollator>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace devtest;

namespace {

constexpr qint64 kCompany = 3000001;

// Gives an empty string when no tip is up, so the cases can check for "no tip" without a null
// test.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

void closeTip()
{
    if (CTools::currentTip())
        CTools::currentTip()->close();
}

// Takes the labels at any depth, hidden ones too. The callers join the texts with "|", so a phrase
// can't be matched across two labels.
QStringList labelsOf(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Reads the manager's cache rather than a panel's items, so it shows what CCrmManager itself holds
// after an answer.
QList<qint64> groupIds()
{
    QList<qint64> ids;
    for (const TaskIndustryBean &group : CCrmManager::instance()->industryList(kCompany))
        ids << group.id;
    return ids;
}

} // namespace

// Every case works on process-wide managers, so init() starts the service and signs in anew, and
// cleanup() takes down popups, manager state and service again. The cases wait for answers through
// QSignalSpy or QTRY macros, because requests are answered only while the event loop runs.
class TestCustomerPanels : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        m_token = fixture.login();
        QVERIFY(!m_token.isEmpty());
        // The base URL is read after start(), once the service is running, and must be set before
        // a case sends its first request.
        ServiceUrls::build(fixture.service().baseUrl());
        // The login goes through the fixture and not through the program's own sign-in, so the
        // token and user id are handed to CUserManager here.
        UserInfo user;
        user.proxyUserToken = m_token;
        user.curUser.id = 1000001;
        CUserManager::instance()->setUserInfo(user);
        // A tip left open by an earlier case would spoil the checks that no tip is up.
        closeTip();
    }
    void cleanup()
    {
        // Popups may be stacked, so they are deleted until none is current. The loop ends only
        // because the manager stops reporting a popup once it is deleted.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
        // The managers outlive the case; without the reset their cached groups and user would
        // reach the next one.
        CCrmManager::instance()->resetForTesting();
        CUserManager::instance()->resetForTesting();
        // The case that loses its service has already called stop(), so stop() has to bear a
        // second call.
        fixture.stop();
    }

    void groupPanelAddsOneGroupPerNameAndRenamesOnAcceptance()
    {
        CHyPanel panel;
        panel.resize(906, CHyPanel::kCollapsedHeight);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy groups(CCrmManager::instance(), &CCrmManager::signal_findIndustryList);
        panel.setTeamId(kCompany);
        QVERIFY(groups.wait());
        // The seven entries include 全部, which stands first and counts all customers; that is why
        // the rename below takes the entry at position 1.
        QTRY_COMPARE(panel.items().size(), 7);
        QCOMPARE(panel.items().first()->displayText(), QStringLiteral("全部(300)"));
        panel.setEditable(true);
        QVERIFY(!panel.item(0)->isEditable());
        QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("crm_group_panel")));

        // Return, then the focus leaves: one group.
        QSignalSpy added(CCrmManager::instance(), &CCrmManager::signal_addindustry);
        panel.onBtnAddClicked();
        panel.addField()->setText(QStringLiteral("新分组"));
        QTest::keyClick(panel.addField(), Qt::Key_Return);
        // QLineEdit emits editingFinished on Return and can do so again when the focus leaves; the
        // second one must not add another group.
        panel.addField()->clearFocus();
        QVERIFY(added.wait());
        QTRY_COMPARE(panel.items().size(), 8);
        QVERIFY(!panel.addField()->isVisible());
        QVERIFY(panel.addButton()->isVisible());
        QVERIFY(tipText().isEmpty());
        // A blank name sends nothing and brings the "+" back.
        panel.onBtnAddClicked();
        panel.addField()->setText(QStringLiteral("   "));
        panel.onEditingFinished();
        QVERIFY(panel.addButton()->isVisible());

        // Renaming to the same or a blank name sends nothing; a real rename
        // shows its tip once the service has accepted it.
        CHyItemWidget *first = panel.items().at(1);
        const qint64 id = first->industry().id;
        // The unchanged name and a name of two blanks both go through a full edit, opened by the
        // pencil's slot and ended by the editor's.
        for (const QString &same : {first->industry().name, QStringLiteral("  ")}) {
            first->on_editButton_clicked();
            first->editor()->setText(same);
            first->onEditingFinished();
        }
        QSignalSpy renamed(CCrmManager::instance(), &CCrmManager::signal_updateIndustry);
        first->on_editButton_clicked();
        first->editor()->setText(QStringLiteral("重点客户"));
        QTest::keyClick(first->editor(), Qt::Key_Return);
        // The answer can't have been handled yet, as the event loop runs only in the wait() below.
        // A tip here would mean it was raised on sending.
        QVERIFY(tipText().isEmpty());
        QVERIFY(renamed.wait());
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(tipText(), QStringLiteral("修改分组名称成功！"));
        // The entry is looked up by its id again, so the check doesn't depend on the first pointer
        // outliving a refreshed list. The count of 50 stays with the renamed group.
        QTRY_COMPARE(panel.item(id)->displayText(), QStringLiteral("重点客户(50)"));
    }

    void deleteQuestionDependsOnTheCustomerCount()
    {
        CHyPanel panel;
        QSignalSpy groups(CCrmManager::instance(), &CCrmManager::signal_findIndustryList);
        panel.setTeamId(kCompany);
        QVERIFY(groups.wait());
        QSignalSpy added(CCrmManager::instance(), &CCrmManager::signal_addindustry);
        // Added through the manager, which gives a group without customers; the signal's first
        // argument carries the new group and with it the id to delete.
        CCrmManager::instance()->requestAddIndustry(kCompany, QStringLiteral("空分组"));
        QVERIFY(added.wait());
        const qint64 empty = added.first().first().value<TaskIndustryBean>().id;

        panel.onBtnDeleteClicked(groupIds().first());
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        QVERIFY(labelsOf(warn).join(QLatin1Char('|')).contains(QStringLiteral("当前分组下还有客户资料！")));
        // Removed by hand so that the next currentPopup() can't return this first popup.
        delete warn;
        panel.onBtnDeleteClicked(empty);
        warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        QVERIFY(labelsOf(warn).join(QLatin1Char('|')).contains(QStringLiteral("确定要删除分组空分组？")));
        // Stands in for a click on the confirm button. The deletion is then awaited in the
        // manager's cache.
        emit warn->signal_okclicked();
        QTRY_VERIFY(!groupIds().contains(empty));
    }

    void changeLogShowsNewestFirstWithHeightsByKind()
    {
        // Customer 9580001 has a creation, a change and a scope entry.
        CkhzlBgjlWidget log;
        log.show();
        QSignalSpy replies(CWebService::instance(), &CWebService::signal_getkhzlbgjllist);
        log.setCustomerId(9580001);
        QVERIFY(replies.wait());
        QTRY_COMPARE(log.rows().size(), 3);
        const QList<CKhzlBgjlItem *> rows = log.rows();
        QCOMPARE(rows.at(0)->height(), CKhzlBgjlItem::kDesignedHeight);
        QCOMPARE(rows.at(1)->height(), 180);
        QCOMPARE(rows.at(2)->height(), 130);
        // isVisibleTo() asks whether the box would show if its row did, so the result doesn't hang
        // on the row being on screen.
        QVERIFY(!rows.at(2)->messageBox()->isVisibleTo(rows.at(2)));
        // The extra parentheses are needed: QCOMPARE is a macro, and the commas inside the braces
        // would otherwise split its arguments.
        QCOMPARE((QList<int> {rows.at(0)->timelinePosition(), rows.at(1)->timelinePosition(),
                     rows.at(2)->timelinePosition()}),
            (QList<int> {0, 1, 2}));
        // The time line as drawn: no line below the last dot.
        const auto lineShade = [](CKhzlBgjlItem *row, const char *box) {
            auto *line = row->findChild<QWidget *>(QLatin1String(box))->findChild<QFrame *>();
            // Renders the row and reads the pixel at the line's centre, mapped into the row's
            // coordinates, so the check covers what is painted and not just the widget's state.
            const QImage image = row->grab().toImage();
            const QPoint centre = line->mapTo(row, line->rect().center());
            // One channel is enough to tell the two expected shades apart: 229 where the line is
            // drawn, 255 where it isn't.
            return qRed(image.pixel(centre));
        };
        // The last entry's dot is the end's; every other's the same plain dot.
        const auto dot = [](CKhzlBgjlItem *row) {
            return row->findChild<QLabel *>(QStringLiteral("labelTag"))->grab().toImage();
        };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lineShade(rows.at(i), "widgetDown"), i == 2 ? 255 : 229);
            // Row 0 is compared with itself and row 1 must match it; only row 2, the last, must
            // differ.
            QCOMPARE(dot(rows.at(i)) == dot(rows.at(0)), i != 2);
        }
        QVERIFY(rows.at(1)->titleLabel()->text().endsWith(QStringLiteral(" 修改了客户资料")));
        QVERIFY(orvtest::saveWindowShot(&log, QStringLiteral("crm_change_log")));

        // The same answer again updates rows instead of adding them; an
        // answer about another customer changes nothing.
        emit CWebService::instance()->signal_getkhzlbgjllist(QVariant(qint64(9580002)),
            {{QStringLiteral("code"), 200},
                {QStringLiteral("data"),
                    QVariantMap {{QStringLiteral("list"),
                        QVariantList {QVariantMap {
                            {QStringLiteral("id"), 1}, {QStringLiteral("behType"), 101108003}}}}}}});
        // The spy also recorded the answer emitted by hand; clearing it leaves room for the real
        // one.
        replies.clear();
        log.setCustomerId(9580001);
        QVERIFY(replies.wait());
        // Still three: a fourth row would mean that the other customer's entry was taken in, and
        // six that the repeated answer was appended.
        QTRY_COMPARE(log.rows().size(), 3);
    }

    void aScopeChangeThatGetsNoAnswerSaysSoAndMaySendAgain()
    {
        TaskCustomerBean customer;
        customer.id = 9580005;
        customer.taskId = kCompany;
        CKJFWWidget scope;
        scope.show();
        QSignalSpy lists(CWebService::instance(), &CWebService::signal_response_getdepartmentkjxlist);
        scope.setCustomer(customer);
        QVERIFY(lists.wait());
        QTRY_COMPARE(scope.rows().size(), 8);
        // Closed so that the text read below can only come from the failed change.
        closeTip();
        // The service is gone by the time the change is sent.
        fixture.stop();
        scope.rows().first()->checkBox()->click();
        scope.sendButton()->click();
        QTRY_COMPARE(tipText(), QStringLiteral("可见范围修改失败"));
        QVERIFY(scope.isVisible());
        // An open dialog with its button enabled again is what lets the user send a second time.
        QVERIFY(scope.sendButton()->isEnabled());
    }

    void scopeSendsTheUncheckedDepartmentsOnceTheListIsThere()
    {
        // Customer 9580005 is hidden from 财务部 (2000006) and 人力行政部 (2000007).
        TaskCustomerBean customer;
        customer.id = 9580005;
        customer.taskId = kCompany;
        auto *scope = new CKJFWWidget;
        // The dialog may delete itself on closing. The QPointer then turns null, which the wait
        // below tests first and which delete accepts.
        QPointer<CKJFWWidget> alive = scope;
        scope->show();
        QVERIFY(!scope->sendButton()->isEnabled());
        // Calls the slot directly, past the disabled button: with no list loaded it must not send
        // a scope.
        scope->on_sendBtn_clicked();
        QSignalSpy lists(CWebService::instance(), &CWebService::signal_response_getdepartmentkjxlist);
        scope->setCustomer(customer);
        QVERIFY(lists.wait());
        QTRY_COMPARE(scope->rows().size(), 8);
        QVERIFY(scope->sendButton()->isEnabled());
        QStringList names;
        QList<qint64> unchecked;
        for (CKJFWItem *row : scope->rows()) {
            names << row->nameLabel()->text();
            if (!row->isChecked())
                unchecked << row->departmentId();
        }
        // The expected order is worked out with QCollator because it depends on the locale; a
        // fixed list of names would hold on some machines only.
        QStringList sorted = names;
        const QCollator collator;
        std::sort(sorted.begin(), sorted.end(),
            [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        QCOMPARE(names, sorted);
        QCOMPARE(unchecked.size(), 2);
        QVERIFY(orvtest::saveWindowShot(scope, QStringLiteral("crm_visibility_scope")));

        // Uncheck one more and confirm: the dialog closes on acceptance and
        // the service lists exactly those three as hidden.
        scope->rows().first()->checkBox()->click();
        scope->sendButton()->click();
        QTRY_VERIFY(!alive || !alive->isVisible());
        QCOMPARE(tipText(), QStringLiteral("可见范围修改成功"));
        delete alive.data();

        // A second dialog asks the service again, so the count below comes from what was stored
        // and not from the first dialog's check boxes.
        CKJFWWidget again;
        lists.clear();
        again.setCustomer(customer);
        QVERIFY(lists.wait());
        QTRY_COMPARE(again.rows().size(), 8);
        int hidden = 0;
        for (CKJFWItem *row : again.rows())
            hidden += row->isChecked() ? 0 : 1;
        QCOMPARE(hidden, 3);
    }

    void scopeOrderPutsDefaultDepartmentsFirst()
    {
        MemberGroupBean a;
        a.name = QStringLiteral("销售部");
        MemberGroupBean b;
        b.name = QStringLiteral("财务部");
        MemberGroupBean c;
        c.name = QStringLiteral("未分配成员");
        c.defaultType = 1;
        QList<MemberGroupBean> list {a, b, c};
        // The comparison is called without a widget or an answer from the service, so it can be
        // tested on hand-made beans.
        std::stable_sort(list.begin(), list.end(), CKJFWWidget::departmentVisibilityLess);
        QCOMPARE(list.first().name, QStringLiteral("未分配成员"));
        // a and b have the same defaultType, which leaves the name to decide. The expected result
        // is again taken from QCollator, so either order passes as long as both agree.
        QCOMPARE(CKJFWWidget::departmentVisibilityLess(a, b), QCollator().compare(a.name, b.name) < 0);
    }

private:
    ServiceFixture fixture;
    QString m_token;
};

ORV_TEST_CLASS(TestCustomerPanels, "net");
#include "tst_customerpanels.moc"
