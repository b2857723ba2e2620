// The settings panel and the sub-project popup against the loopback
// service: the panel's rows and height by the user's role, a detail answer
// for another project or while hidden changing nothing, the quit question,
// hiding on a press elsewhere; the popup's rows in plain text order, its
// place along the window's right edge, elided titles, and a refusal that
// keeps it open.
#include "settingsfixture.h"

#include <core/formathelpers.h>
#include <projects/settings/cxmsettingwidget.h>
#include <projects/settings/czxmlistwidget.h>

#include <projects/currentproject.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ccapturermanager.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

using namespace settingstest;

namespace {

constexpr qint64 kProject = 7101;
constexpr qint64 kOther = 7102;

} // namespace

// Qt Test runs the private slots in declared order, with init() before and cleanup() after each
// function and each data row; a slot whose name ends in _data supplies the rows for its namesake.
// Because a class with Q_OBJECT is defined in a source file here, its generated moc code has to be
// included at the end.
class TestSettingsPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsAndHeightByRole_data();
    void rowsAndHeightByRole();
    void detailForAnotherProjectOrWhileHiddenChangesNothing();
    void quitAsksFirst();
    void pressOutsideHides();
    void popupListsSubProjectsInPlainTextOrder();
    void popupRunsDownTheRightEdgeAndElides();
    void popupKeepsOpenOnARefusal();

private:
    servicetest::ServiceFixture m_service;
};

void TestSettingsPanel::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{kMe, "周建国"}, {2001, "李晓梅"}, {2002, "王大力"}});
    setCurrentProjectId(kProject);
}

void TestSettingsPanel::cleanup()
{
    // quitAsksFirst() leaves its question open, so popups are closed here. The current project is
    // shared state too and would otherwise carry over into the next case.
    closePopups();
    setCurrentProjectId(0);
}

// The role follows from where kMe stands: as manager, as team manager, among the admins or
// nowhere. The expected heights are 34 pixels plus 48 for each row: 2 rows give 130, 3 give 178
// and 4 give 226.
void TestSettingsPanel::rowsAndHeightByRole_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<qint64>("teamManager");
    QTest::addColumn<QList<qint64>>("admins");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("height");

    const QList<qint64> none;
    // The cast is needed because Qt Test checks each value's type against its column, and a bare 0
    // would be an int.
    QTest::newRow("person in charge")
        << kMe << qint64(0) << none << QStringList {"项目信息", "复制项目", "生成模板", "更多操作"} << 226;
    QTest::newRow("team manager") << qint64(2001) << kMe << none
                                  << QStringList {"项目信息", "生成模板", "更多操作"} << 178;
    QTest::newRow("administrator") << qint64(2001) << qint64(0) << QList<qint64> {kMe}
                                   << QStringList {"项目信息", "生成模板", "退出项目"} << 178;
    QTest::newRow("plain member") << qint64(2001) << qint64(0) << none << QStringList {"项目信息", "退出项目"}
                                  << 130;
}

void TestSettingsPanel::rowsAndHeightByRole()
{
    QFETCH(qint64, manager);
    QFETCH(qint64, teamManager);
    QFETCH(QList<qint64>, admins);
    QFETCH(QStringList, rows);
    QFETCH(int, height);
    Shape shape;
    shape.manager = manager;
    shape.teamManager = teamManager;
    shape.admins = admins;
    QVERIFY(cacheShaped(m_service, kProject, shape));
    CXmSettingWidget panel;
    panel.setProject(kProject);
    QCOMPARE(panel.shownRows(), rows);
    QCOMPARE(panel.height(), height);
    // Wrapping the tag in QByteArray compares the characters; two plain char pointers would be
    // compared by address.
    if (QByteArray(QTest::currentDataTag()) == "person in charge") {
        panel.show();
        QVERIFY(orvtest::saveWindowShot(&panel, QStringLiteral("projects_settings_panel")));
    }
}

void TestSettingsPanel::detailForAnotherProjectOrWhileHiddenChangesNothing()
{
    Shape member;
    member.manager = 2001;
    QVERIFY(cacheShaped(m_service, kProject, member));
    Shape manager;
    QVERIFY(cacheShaped(m_service, kOther, manager));
    CXmSettingWidget panel;
    panel.setProject(kProject);
    // The panel has to be visible here, so that the next answer is ignored for its project id and
    // not because the panel is hidden.
    panel.show();
    QCOMPARE(panel.height(), 130);
    // Another project's answer, with the user in charge there.
    panel.onResponseGetProjectDetial(kOther);
    QCOMPARE(panel.height(), 130);
    // The project changes hands while the panel is hidden: nothing until shown again.
    panel.hide();
    QVERIFY(cacheShaped(m_service, kProject, manager));
    QCOMPARE(panel.height(), 130);
    // Setting the same id again is not a no-op: the cached roles are read afresh and the height
    // goes from 130 to 226.
    panel.setProject(kProject);
    QCOMPARE(panel.height(), 226);
    // Opening it for another project takes that project's roles.
    QVERIFY(cacheShaped(m_service, kOther, member));
    panel.setProject(kOther);
    QCOMPARE(panel.lastRowText(), QStringLiteral("退出项目"));
}

void TestSettingsPanel::quitAsksFirst()
{
    Shape member;
    member.manager = 2001;
    QVERIFY(cacheShaped(m_service, kProject, member));
    CXmSettingWidget panel;
    panel.setProject(kProject);
    panel.runRow(QStringLiteral("gdczWidget"));
    // The cast gives null both when no popup is open and when the popup is of another type, so the
    // check below covers both.
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    QVERIFY(warn->findChildren<QLabel *>().size() > 0);
    bool asked = false;
    for (QLabel *label : warn->findChildren<QLabel *>())
        asked = asked || label->text().contains(QStringLiteral("确认退出"));
    QVERIFY(asked);
    QVERIFY(orvtest::saveWindowShot(warn, QStringLiteral("projects_settings_quit_question")));
}

void TestSettingsPanel::pressOutsideHides()
{
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    CXmSettingWidget panel;
    QWidget elsewhere;
    panel.setProject(kProject);
    panel.show();
    // A press on one of the panel's own rows must not hide it. The other widget is never shown; it
    // just has to lie outside the panel's widget tree.
    CCapturerManager::instance()->dispatchCaptureChanged(panel.row(QStringLiteral("xmxxWidget")));
    QVERIFY(panel.isVisible());
    CCapturerManager::instance()->dispatchCaptureChanged(&elsewhere);
    QVERIFY(!panel.isVisible());
    // Escape puts it away too; another key does not.
    panel.show();
    QTest::keyClick(&panel, Qt::Key_A);
    QVERIFY(panel.isVisible());
    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
}

void TestSettingsPanel::popupListsSubProjectsInPlainTextOrder()
{
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    qint64 id = 7201;
    // Cached as B, a, A under rising ids, so neither arrival nor id order gives the expected list.
    // Comparing by character code puts A (0x41) before B (0x42) before a (0x61); ignoring case
    // would put a区照明 second.
    for (const char *title : {"B区货架", "a区照明", "A区消防"}) {
        Shape sub;
        sub.parentId = kProject;
        sub.extra = {{"title", QString::fromUtf8(title)}};
        QVERIFY(cacheShaped(m_service, id++, sub));
    }
    CZXMListWidget popup;
    popup.setProjectId(kProject);
    QCOMPARE(popup.rowTitles(), (QStringList {"A区消防", "B区货架", "a区照明"}));
    QCOMPARE(popup.list()->maximumHeight(), 3 * CZXMListWidget::kRowHeight);
}

void TestSettingsPanel::popupRunsDownTheRightEdgeAndElides()
{
    Shape shape;
    // The end date is counted back from the service's today, so the project stays five days
    // overdue whenever the test runs, in step with daysRemaining.
    shape.extra = {{"title", QStringLiteral("城南仓储中心改造工程第二期之货架分拣线与消防系统整体升级")},
        {"endDate", serviceToday().addDays(-5).toString(Qt::ISODate)}, {"daysRemaining", "-5"}};
    QVERIFY(cacheShaped(m_service, kProject, shape));
    QWidget window;
    window.resize(1000, 700);
    window.show();
    CZXMListWidget popup(&window);
    popup.setProjectId(kProject);
    // Despite the method's name the popup goes to the right edge, with 2 pixels left free at the
    // top, bottom and right: 700 - 2 - 2 = 696 high.
    popup.moveToParentCenter();
    QCOMPARE(popup.height(), 696);
    QCOMPARE(popup.x(), 1000 - popup.width() - 2);
    QCOMPARE(popup.y(), 2);
    QVERIFY(popup.titleLabel()->text().endsWith(QChar(0x2026)));
    QCOMPARE(popup.titleLabel()->toolTip(), shape.extra.value("title").toString());
    // Overdue: a full bar whatever the stored progress.
    QCOMPARE(popup.progress()->value(), 100);
    QVERIFY(popup.daysLabel()->styleSheet().contains(QStringLiteral("#fd5454")));
    popup.show();
    QVERIFY(orvtest::saveWindowShot(&popup, QStringLiteral("projects_subproject_popup")));
}

void TestSettingsPanel::popupKeepsOpenOnARefusal()
{
    Shape finished;
    finished.tstate = 3;
    finished.manager = 2001;
    QVERIFY(cacheShaped(m_service, kProject, finished));
    CZXMListWidget popup;
    popup.setProjectId(kProject);
    popup.show();
    // The spy records only what is emitted after its construction, so it has to exist before the
    // click is simulated.
    QSignalSpy clicked(&popup, &CZXMListWidget::signal_projectClicked);
    popup.onWidgetClicked();
    QCOMPARE(clicked.count(), 0);
    QVERIFY(popup.isVisible());
}

ORV_TEST_CLASS(TestSettingsPanel, "net");

#include "tst_settingspanel.moc"
