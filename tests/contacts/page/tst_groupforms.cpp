// The discussion groups as a person changes them, through the live local
// service and the IM stand-in: the information dialog's rename and
// "退出聊天". Each change is read back where a person looks: the information
// dialog opened again, 我的群组's list, 最新消息. ("新建群组" itself is
// tested with the other dialogs of the create buttons.)
#include "groupformsteps.h"

using namespace groupformsteps;

class TestGroupForms : public QObject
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

    void aRenamedGroupComesBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese") << QStringLiteral("产品周会（新）") << QStringLiteral("产品周会（新）");
        // The editor takes no markup characters (nor blanks, "/", "&" and the like).
        QTest::newRow("emoji and markup") << QStringLiteral("🎉<b>x</b>") << QStringLiteral("🎉bxb");
        QTest::newRow("a leading U+FEFF") << QStringLiteral("\uFEFF周会") << QStringLiteral("\uFEFF周会");
        // The editor takes 30 characters.
        QTest::newRow("200 characters") << QString(200, QChar(u'名')) << QString(30, QChar(u'名'));
    }
    // The edit button, the name typed, Return: the name comes back in the
    // dialog, in 我的群组's list and in the group's chat.
    void aRenamedGroupComesBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const qint64 id = m_steps.makeGroup(QStringLiteral("改名前的群"), {1000004});
        QVERIFY(id != 0);
        CTeamInfoWidget *info = m_steps.openInfo(id);
        QVERIFY(info);
        QTest::mouseClick(info->findChild<QPushButton *>(QStringLiteral("Btn_edit")), Qt::LeftButton);
        auto *editor = info->findChild<CLineEdit *>(QStringLiteral("lineEdit"));
        QVERIFY(editor->isVisible());
        typeInto(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QVERIFY(m_live.settle());
        info->close();

        QTRY_COMPARE(groupTitled(shown), id);
        info = m_steps.openInfo(id);
        QVERIFY(info);
        QCOMPARE(info->findChild<QLabel *>(QStringLiteral("label_name"))->toolTip(), shown);
        QCOMPARE(sorted(info->knownMemberIds()), (QList<qint64> {kUser, 1000004}));
        QCOMPARE(
            m_live.store().row(QStringLiteral("task"), id).value(QStringLiteral("title")).toString(), shown);
    }

    // "退出聊天" and 确定: the group goes from 我的群组, its row from
    // 最新消息, and the service no longer counts the user in.
    void leavingAGroupTakesItAndItsChatAway()
    {
        const qint64 id = m_steps.makeGroup(QStringLiteral("要退出的群"), {1000004, 1000005});
        QVERIFY(id != 0);
        TaskBo group;
        QVERIFY(CChatGroupManager::instance()->chatGroupById(id, group));
        const qint64 team = group.summaryBean.teamId.toLongLong();
        // The chat side lists the group's chat among the recent ones.
        RecentSessionRecord session;
        session.id = team;
        session.type = 1;
        session.time = QDateTime::currentMSecsSinceEpoch();
        session.summary = "张晓峰: 大家好";
        session.team_name = "要退出的群";
        session.t_category = 4;
        session.task_id = id;
        CSessionManager::instance()->setRecentSessions({}, {session});
        CNewMessageWidget recent;
        recent.resize(220, 640);
        recent.show();
        CListWidget *rows = recent.findChild<CListWidget *>(QStringLiteral("listWidget"));
        QVERIFY(rows);
        QTRY_COMPARE(rows->count(), 1);

        CTeamInfoWidget *info = m_steps.openInfo(id);
        QVERIFY(info);
        QTest::mouseClick(info->findChild<QPushButton *>(QStringLiteral("Btn_Del")), Qt::LeftButton);
        auto *warn = waitForPopup<CWarnWidget>();
        QVERIFY(warn);
        QCOMPARE(warn->findChild<QLabel *>(QStringLiteral("labelMessage"))->text(),
            QStringLiteral("确定要退出要退出的群？"));
        QSignalSpy removed(
            CChatGroupManager::instance(), &CChatGroupManager::signal_response_removechatgroup);
        QTest::mouseClick(warn->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        QVERIFY(removed.wait(10000));
        QCOMPARE(removed.first().first().toLongLong(), id);
        QVERIFY(waitClosed(info));
        QVERIFY(m_live.settle());

        QVERIFY(!CChatGroupManager::instance()->chatGroupById(id, group));
        QTRY_COMPARE(rows->count(), 0);
        // Asked again, the service does not list it for the user.
        QSignalSpy listed(CChatGroupManager::instance(), &CChatGroupManager::signal_response_getchatgroups);
        CChatGroupManager::instance()->reloadChatGroups();
        QVERIFY(listed.wait(10000));
        QCOMPARE(groupTitled(QStringLiteral("要退出的群")), qint64(0));
        QList<qint64> left;
        for (const QVariant &member :
            m_live.store().row(QStringLiteral("task"), id).value("_members").toList())
            left << member.toLongLong();
        QCOMPARE(sorted(left), (QList<qint64> {1000004, 1000005}));
    }
};

ORV_TEST_CLASS(TestGroupForms, "net,form");
#include "tst_groupforms.moc"
