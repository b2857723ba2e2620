// The address book's create dialogs as a person fills them, through the
// live local service and the IM stand-in: "新建群组" with the people picked
// in the member picker (the group read back in its information dialog and
// its chat), and "添加好友"'s verification (read back by the person asked,
// in his friend requests, and by the user once it is accepted).
#include "../../contacts/page/groupformsteps.h"

#include <app/createdialogs/caddfriendwidget.h>
#include <contacts/page/cfriendrequestitemwidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <core/formathelpers.h>
#include <data/im/cmessagedb.h>
#include <data/organisation/cusermanager.h>

#include <QComboBox>
#include <QTextEdit>

using namespace groupformsteps;

class TestAddressBookForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    GroupSteps m_steps {m_live};

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void cleanupTestCase() { m_steps.endIm(); }
    void cleanup()
    {
        m_steps.closeInfo();
        closePopups();
        QVERIFY(m_live.settle());
    }

    void aNewGroupWithItsPeopleComesBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<qint64>>("people");
        QTest::newRow("Chinese, two people")
            << QStringLiteral("周末羽毛球") << QList<qint64> {1000004, 1000006};
        QTest::newRow("emoji and markup, one person")
            << QStringLiteral("🏸 <b>x</b> 球友") << QList<qint64> {1000005};
        QTest::newRow("a leading U+FEFF, nobody else")
            << QStringLiteral("\uFEFF产品周会 ") << QList<qint64>();
    }
    // The dialog, the picker and "新建" as a person uses them; the group
    // comes back with its name, its people and a chat of its own that has
    // both (it came without a chat team and with its creator alone).
    void aNewGroupWithItsPeopleComesBack()
    {
        QFETCH(QString, name);
        QFETCH(QList<qint64>, people);
        const qint64 id = m_steps.makeGroup(name, people);
        QVERIFY(id != 0);
        const QString title = name.trimmed();
        const QList<qint64> everyone = sorted(QList<qint64> {kUser} + people);

        CTeamInfoWidget *info = m_steps.openInfo(id);
        QVERIFY(info);
        QCOMPARE(info->findChild<QLabel *>(QStringLiteral("label_name"))->toolTip(), title);
        QCOMPARE(sorted(info->knownMemberIds()), everyone);
        QTRY_COMPARE(sorted(chipIds(info->membersWidget())), everyone);
        const QDateTime created = QDateTime::fromMSecsSinceEpoch(
            m_live.store().row(QStringLiteral("task"), id).value(QStringLiteral("createDate")).toLongLong());
        QCOMPARE(info->findChild<QLabel *>(QStringLiteral("label_time"))->text(),
            serviceTimeText(created, QStringLiteral("yyyy-MM-dd hh:mm")));
        // The user made it: the user may rename it.
        QVERIFY(info->findChild<QPushButton *>(QStringLiteral("Btn_edit"))->isVisibleTo(info));

        // Its chat, opened on the chat side, carries the name and the people.
        TaskBo group;
        QVERIFY(CChatGroupManager::instance()->chatGroupById(id, group));
        const std::string team = group.summaryBean.teamId.toStdString();
        QVERIFY(QString::fromStdString(team).toLongLong() > 0);
        LiveImSide &im = *m_steps.imSide();
        QVERIFY(im.loggedIn());
        dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(team, 1);
        QVERIFY(chat);
        chat->ShowWindow(true, false);
        QVERIFY(im.settle());
        QTRY_COMPARE(kitbase::UTF16ToQString(chat->GetTitleText()), title);
        auto *members = dynamic_cast<ui::Label *>(chat->FindControl(u"label_member"));
        QVERIFY(members);
        QTRY_COMPARE(QString::fromStdU16String(members->GetText()),
            QStringLiteral("成员（共%1人）").arg(everyone.size()));
        chat->Close(1);
    }

    // A name the service refuses keeps the dialog open with the service's
    // words; nothing is made.
    void aNameTheServiceRefusesKeepsTheDialogOpen()
    {
        orvtest::ShownTips tips;
        const int before = CChatGroupManager::instance()->chatGroupMap().size();
        CAddChatGroupWidget *stayed = nullptr;
        QCOMPARE(m_steps.makeGroup(QString(200, QChar(u'群')), {}, &stayed), qint64(0));
        QVERIFY(stayed);
        QCOMPARE(stayed->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text().size(), 200);
        QVERIFY(stayed->findChild<QPushButton *>(QStringLiteral("okBtn"))->isEnabled());
        QCOMPARE(tips.texts.value(0), QStringLiteral("项目名称不能超过60个字"));
        QVERIFY(m_live.settle());
        QCOMPARE(CChatGroupManager::instance()->chatGroupMap().size(), before);
        stayed->close();
    }

    void aFriendRequestReachesThePersonAsTyped_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese, 同事")
            << QStringLiteral("13800000041") << qint64(1000041) << QStringLiteral("同事")
            << QStringLiteral("你好，我是星河智造的陈思远，想加你为好友。");
        QTest::newRow("emoji and markup, 合作伙伴")
            << QStringLiteral("13800000042") << qint64(1000042) << QStringLiteral("合作伙伴")
            << QStringLiteral("🤝 <b>x</b> 合作愉快");
        QTest::newRow("a leading U+FEFF, 我的好友")
            << QStringLiteral("13900300004") << qint64(1000304) << QStringLiteral("我的好友")
            << QStringLiteral("\uFEFF我是陈思远");
        // The verification takes any length.
        QTest::newRow("200 characters, 同事") << QStringLiteral("13900300005") << qint64(1000305)
                                              << QStringLiteral("同事") << QString(200, QChar(u'好'));
    }
    // "添加好友" as a person uses it: the number typed, 查找, 加为好友, a group
    // picked, the words typed, 加为好友 again. The service keeps the request
    // with the group picked, and the person asked, logged in, finds it among
    // his friend requests with the user's name and the words as typed.
    void aFriendRequestReachesThePersonAsTyped()
    {
        QFETCH(QString, account);
        QFETCH(qint64, person);
        QFETCH(QString, group);
        QFETCH(QString, text);
        QVERIFY(m_live.login());
        QSignalSpy contacts(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
        CUserManager::instance()->GetContacts();
        QVERIFY(contacts.wait(10000));

        auto *dialog = new CAddFriendWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QPointer<CAddFriendWidget> watched(dialog);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("searchNumLineEdit")), account);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSearch")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->currentPage(), int(CAddFriendWidget::FoundPage), 10000);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("labelAccount"))->text(), account);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnAdd")), Qt::LeftButton);
        QCOMPARE(dialog->currentPage(), int(CAddFriendWidget::VerifyPage));
        QComboBox *groups = dialog->groupBox();
        const int at = groups->findText(group);
        QVERIFY(at >= 0);
        groups->setCurrentIndex(at);
        const qint64 groupId = groups->itemData(at).toLongLong();
        typeInto(dialog->verifyEdit(), text);
        QCOMPARE(dialog->verifyEdit()->toPlainText(), text);
        QSignalSpy sent(CUserManager::instance(), &CUserManager::signal_friendRequestSent);
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        QVERIFY(sent.wait(10000));
        QCOMPARE(sent.first().at(0).toLongLong(), person);
        QVERIFY(sent.first().at(1).toBool());
        QVERIFY(waitClosed(watched));
        QVERIFY(m_live.settle());

        const QList<QVariantMap> stored
            = m_live.store().rowsWhere(QStringLiteral("contactApply"), [person](const QVariantMap &row) {
                  return row.value(QStringLiteral("fromId")).toLongLong() == kUser
                      && row.value(QStringLiteral("toId")).toLongLong() == person;
              });
        QCOMPARE(stored.size(), 1);
        const QVariantMap request = stored.first();
        QCOMPARE(request.value(QStringLiteral("message")).toString(), text);
        QCOMPARE(request.value(QStringLiteral("_teamId")).toLongLong(), groupId);

        QVERIFY(m_live.loginAs(account));
        CFriendRequestWidget page;
        page.resize(700, 600);
        page.show();
        QSignalSpy listed(CMessageDB::instance(), &CMessageDB::signal_getfriendrequestmessage);
        page.requestMessages();
        QVERIFY(listed.wait(10000));
        QVERIFY(m_live.settle());
        CFriendRequestItemWidget *card = page.card(request.value(QStringLiteral("id")).toLongLong());
        QVERIFY(card);
        QCOMPARE(card->userId(), kUser);
        const auto shown = [card](const char *object) {
            auto *label = card->findChild<QLabel *>(QLatin1String(object));
            return !label || label->isHidden() ? QString()
                : label->toolTip().isEmpty()   ? label->text()
                                               : label->toolTip();
        };
        QCOMPARE(shown("labelName"), QStringLiteral("陈思远"));
        QCOMPARE(shown("labelMessage"), QStringLiteral("申请添加你为好友"));
        QCOMPARE(shown("tipMessage"), text);
    }
};

ORV_TEST_CLASS(TestAddressBookForms, "net,form");
#include "tst_addressbookforms.moc"
