// The project dialogs of the members and settings libraries share one title
// bar: each shows its own title and closes itself from the bar's button.
#include <projects/members/ccypjwidget.h>
#include <projects/members/cgzkkwidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectmemberswidget.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cteamtoproject.h>
#include <projects/settings/cxmgdczwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>

#include <support/testregistry.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using MakeDialog = std::function<QWidget *()>;
// Runs one set of checks over nine dialogs. The table stores a factory for each, so a dialog is
// built only when its row runs and is destroyed when that row ends. Test columns hold their values
// as meta-types, so the function type has to be declared as one here. The bar and its children are
// looked up by object name, so renaming them in a dialog fails its row.
Q_DECLARE_METATYPE(MakeDialog)

class TestDialogTitleBars : public QObject
{
    Q_OBJECT
private slots:
    void barShowsTitleAndCloses_data();
    void barShowsTitleAndCloses();
};

void TestDialogTitleBars::barShowsTitleAndCloses_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QString>("title");
    QTest::newRow("member management")
        << MakeDialog([] { return new CXmCyglWidget; }) << QStringLiteral("成员管理");
    QTest::newRow("member evaluation")
        << MakeDialog([] { return new CCypjWidget; }) << QStringLiteral("成员评价");
    // This dialog has an empty title, but the label itself must still exist.
    QTest::newRow("member work overview") << MakeDialog([] { return new CGzkkWidget; }) << QString();
    QTest::newRow("project transfer")
        << MakeDialog([] { return new CProjectMembersWidget; }) << QStringLiteral("转让项目");
    QTest::newRow("project operations")
        << MakeDialog([] { return new CXmGdczWidget; }) << QStringLiteral("更多操作");
    QTest::newRow("project information")
        << MakeDialog([] { return new CProjectSettingWidget; }) << QStringLiteral("项目信息");
    QTest::newRow("project copy") << MakeDialog([] { return new CFzxmWidget; }) << QStringLiteral("复制项目");
    QTest::newRow("company task to project")
        << MakeDialog([] { return new CTeamToProject; }) << QStringLiteral("转为项目");
    QTest::newRow("project as template")
        << MakeDialog([] { return new CXmToXmmbWidget; }) << QStringLiteral("生成模板");
}

void TestDialogTitleBars::barShowsTitleAndCloses()
{
    QFETCH(MakeDialog, make);
    QFETCH(QString, title);
    // The pointer owns the dialog and is read again after the close, so a dialog made here must
    // not delete itself on closing.
    std::unique_ptr<QWidget> dialog(make());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *bar = dialog->findChild<QWidget *>(QStringLiteral("widgetTitlebBar"));
    QVERIFY(bar);
    QCOMPARE(bar->height(), 42);
    auto *label = bar->findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(label->text(), title);
    auto *close = bar->findChild<QPushButton *>(QStringLiteral("btnClose"));
    QVERIFY(close);
    // The two positions are comparable only while button and label share a parent.
    QVERIFY(close->geometry().left() > label->geometry().left());
    // A real click, not a call to close(), so the button's connection is tested too.
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
}

ORV_TEST_CLASS(TestDialogTitleBars);
#include "tst_dialogtitlebars.moc"
