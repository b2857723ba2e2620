// The address book's own groups as a person makes and renames them, through
// the live local service: "新建分组" under the contacts, the name typed into
// the row's editor and Return; a group's "重命名" from its menu, the new name
// typed and Return. The address book made anew after a fresh login shows the
// group under its name, and the service's row holds it.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/ccreategroupitemwidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <data/organisation/cusermanager.h>
#include <support/testregistry.h>
#include <widgets/inputs/clineedit.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

const QString kGroups = QStringLiteral("contactGroup");

// The group's whole name as its row holds it: the row shows it cut to the
// column with the member count after it, and whole in the name's tool tip.
QString fullName(CLxrFzItemWidget *row)
{
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (label->text() == row->nameText())
            return label->toolTip();
    }
    return QString();
}

} // namespace

class TestContactGroupForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CContactsTreeWidget> m_tree;

    // The address book's tree, made anew once the contacts have come.
    bool openTree()
    {
        m_tree.reset();
        QSignalSpy contacts(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
        CUserManager::instance()->GetContacts();
        if (!contacts.wait(10000))
            return false;
        m_tree = std::make_unique<CContactsTreeWidget>();
        m_tree->resize(260, 800);
        m_tree->markForRefresh();
        m_tree->show();
        CContactsTreeWidget *tree = m_tree.get();
        return QTest::qWaitFor([tree] { return tree->groupRow(CContactsTreeWidget::kChatGroupsKey); }, 10000)
            && m_live.settle();
    }

    // After a fresh login: every cache gone, the groups as the service answers.
    bool reopen()
    {
        m_tree.reset();
        return m_live.login() && openTree();
    }

    QList<QVariantMap> storedNamed(const QString &name)
    {
        return m_live.store().rowsWhere(kGroups, [&](const QVariantMap &row) {
            return row.value(QStringLiteral("_owner")).toLongLong() == livetest::kSeededUserId
                && row.value(QStringLiteral("tname")).toString() == name;
        });
    }

    // The name typed into a row's open editor, then Return; the service's
    // answer and the tree's refresh that follows.
    bool typeName(CLxrFzItemWidget *row, const QString &typed, const QString &shown)
    {
        CLineEdit *editor = row->editor();
        if (!editor || !editor->isVisible())
            return false;
        typeInto(editor, typed);
        if (editor->text() != shown)
            return false;
        QTest::keyClick(editor, Qt::Key_Return);
        return m_live.settle();
    }

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void init() { QVERIFY(reopen()); }
    void cleanup()
    {
        closePopups();
        m_tree.reset();
    }

    void aTypedNameComesBackAndARenameReplacesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("renameTyped");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("Chinese and emoji") << QStringLiteral("老同学🎓") << QStringLiteral("老同学🎓")
                                           << QStringLiteral("大学同学🏫") << QStringLiteral("大学同学🏫");
        // The editor takes no markup characters (nor blanks).
        QTest::newRow("markup") << QStringLiteral("<b>x</b>客户") << QStringLiteral("bxb客户")
                                << QStringLiteral("<i>供应商</i>") << QStringLiteral("i供应商i");
        // The editor takes 30 characters.
        QTest::newRow("200 characters") << QString(200, QChar(0x53cb)) << QString(30, QChar(0x53cb))
                                        << QString(200, QChar(0x4f19)) << QString(30, QChar(0x4f19));
        QTest::newRow("a leading U+FEFF")
            << QStringLiteral("\uFEFF合作伙伴") << QStringLiteral("\uFEFF合作伙伴")
            << QStringLiteral("\uFEFF老客户") << QStringLiteral("\uFEFF老客户");
    }
    void aTypedNameComesBackAndARenameReplacesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, renameTyped);
        QFETCH(QString, renamed);
        const int groupsBefore = m_live.store().rows(kGroups).size();

        // "新建分组".
        auto *create = m_tree->findChild<CCreateGroupItemWidget *>();
        QVERIFY(create);
        QSignalSpy added(CUserManager::instance(), &CUserManager::signal_response_addgroup);
        QTest::mouseClick(create->findChild<QPushButton *>(), Qt::LeftButton);
        CLxrFzItemWidget *fresh = m_tree->groupWidget(0);
        QVERIFY(fresh && fresh->isEditing());
        QVERIFY(typeName(fresh, typed, shown));
        QVERIFY(!added.isEmpty());
        QCOMPARE(storedNamed(shown).size(), 1);
        QCOMPARE(m_live.store().rows(kGroups).size(), groupsBefore + 1);
        const qint64 id = storedNamed(shown).first().value(QStringLiteral("id")).toLongLong();

        QVERIFY(reopen());
        CLxrFzItemWidget *row = m_tree->groupWidget(id);
        QVERIFY(row);
        QCOMPARE(fullName(row), shown);
        QVERIFY(row->nameText().endsWith(QStringLiteral("(0)")));

        // "重命名" from the group's menu.
        m_tree->setCurrentItem(m_tree->groupRow(id));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse,
            m_tree->visualItemRect(m_tree->groupRow(id)).center(),
            m_tree->viewport()->mapToGlobal(m_tree->visualItemRect(m_tree->groupRow(id)).center()));
        QCoreApplication::sendEvent(m_tree->viewport(), &menuEvent);
        QMenu *menu = m_tree->groupMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction *rename = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("重命名"))
                rename = action;
        }
        QVERIFY(rename);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
        QTRY_VERIFY(row->isEditing());
        QVERIFY(typeName(row, renameTyped, renamed));
        QVERIFY(storedNamed(shown).isEmpty());
        QCOMPARE(storedNamed(renamed).size(), 1);
        QCOMPARE(storedNamed(renamed).first().value(QStringLiteral("id")).toLongLong(), id);

        QVERIFY(reopen());
        QVERIFY(m_tree->groupWidget(id));
        QCOMPARE(fullName(m_tree->groupWidget(id)), renamed);
        QCOMPARE(m_live.store().rows(kGroups).size(), groupsBefore + 1);
    }
};

ORV_TEST_CLASS(TestContactGroupForms, "net,form");
#include "tst_contactgroupforms.moc"
