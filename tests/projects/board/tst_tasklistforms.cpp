// The task tree page's task list against the live local service: a row
// draws its task finished at any status but 0 (the service's 2 too), and a
// click on a row's status icon is kept: the page opened again shows it, and
// the task's days stay what they were.
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/crwjhitemwidget.h>
#include <projects/board/crwtablewidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/liveforms.h>

#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QtTest>

#include <memory>

using namespace liveforms;

namespace {

constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kGroup = 4200002; // 第二阶段：开发与联调

QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

bool drawnFinished(CRwItemWidget *row)
{
    return row->shown().struck;
}

// Something other than the white ground is painted in the row's status icon.
bool statusIconDrawn(CRwItemWidget *row)
{
    const QImage shot = row->grab().toImage();
    const QRect icon = row->places().statusIcon.intersected(shot.rect());
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        for (int x = icon.left(); x <= icon.right(); ++x) {
            if (shot.pixelColor(x, y) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

} // namespace

class TestTaskListForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // The page as the project page shows it, the group picked with a click
    // on its row.
    std::unique_ptr<CProjectRwTreePage> openGroup();

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        setCurrentProjectId(kProject);
    }
    void cleanupTestCase()
    {
        setCurrentProjectId(0);
        m_live.stop();
    }
    void cleanup()
    {
        closePopups();
        QVERIFY(m_live.settle());
    }
    void aRowShowsItsTaskFinishedAtAnyStatusButZero_data();
    void aRowShowsItsTaskFinishedAtAnyStatusButZero();
    void aStatusClickInTheListComesBack();
};

std::unique_ptr<CProjectRwTreePage> TestTaskListForms::openGroup()
{
    auto page = std::make_unique<CProjectRwTreePage>();
    page->resize(1200, 760);
    page->show();
    page->setProject(kProject, CSummaryManager::kProjectOwner);
    CProjectRwTreePage *shown = page.get();
    // The group rows are built once a burst of answers is over.
    if (!m_live.settle() || !QTest::qWaitFor([shown] { return shown->groupList()->count() > 0; }, 5000))
        return nullptr;
    for (int row = 0; row < page->groupList()->count(); ++row) {
        auto *group
            = qobject_cast<CRwjhItemWidget *>(page->groupList()->itemWidget(page->groupList()->item(row)));
        if (!group || group->group().id != kGroup)
            continue;
        QTest::mouseClick(child<QLabel>(group, "label_name"), Qt::LeftButton);
        if (!m_live.settle())
            return nullptr;
        if (!QTest::qWaitFor([shown] { return shown->table()->list()->count() > 0; }, 5000))
            return nullptr;
        return page;
    }
    return nullptr;
}

void TestTaskListForms::aRowShowsItsTaskFinishedAtAnyStatusButZero_data()
{
    QTest::addColumn<qint64>("task");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("finished");
    QTest::newRow("status 0: open") << qint64(4110006) << 0 << false;
    QTest::newRow("status 1: finished") << qint64(4110001) << 1 << true;
    QTest::newRow("status 2: finished too") << qint64(4110002) << 2 << true;
}

void TestTaskListForms::aRowShowsItsTaskFinishedAtAnyStatusButZero()
{
    QFETCH(qint64, task);
    QFETCH(int, status);
    QFETCH(bool, finished);
    QCOMPARE(
        m_live.store().row(QStringLiteral("schedule"), task).value(QStringLiteral("status")).toInt(), status);
    const std::unique_ptr<CProjectRwTreePage> page = openGroup();
    QVERIFY(page);
    CRwItemWidget *row = page->table()->rowOf(task);
    QVERIFY(row);
    QCOMPARE(drawnFinished(row), finished);
    QVERIFY(statusIconDrawn(row));
}

void TestTaskListForms::aStatusClickInTheListComesBack()
{
    constexpr qint64 kTask = 4110006; // 管理后台接口联调, the seeded user executes it
    const QVariantMap before = m_live.store().row(QStringLiteral("schedule"), kTask);
    for (int status : {1, 0}) {
        std::unique_ptr<CProjectRwTreePage> page = openGroup();
        QVERIFY(page);
        CRwItemWidget *row = page->table()->rowOf(kTask);
        QVERIFY(row);
        QCOMPARE(drawnFinished(row), status == 0);
        QTest::mousePress(row, Qt::LeftButton, {}, row->places().statusIcon.center());
        QVERIFY(m_live.settle());
        QTRY_COMPARE(drawnFinished(row), status != 0);
        QCOMPARE(currentTip(),
            QStringLiteral("任务状态更新为：%1")
                .arg(status ? QStringLiteral("已完成") : QStringLiteral("未完成")));
        page.reset();

        page = openGroup();
        QVERIFY(page);
        row = page->table()->rowOf(kTask);
        QVERIFY(row);
        QCOMPARE(drawnFinished(row), status != 0);
        const QVariantMap stored = m_live.store().row(QStringLiteral("schedule"), kTask);
        QCOMPARE(stored.value(QStringLiteral("status")).toInt(), status);
        for (const char *key : {"startDate", "endDate", "emergencyGrade", "title"})
            QCOMPARE(stored.value(QLatin1String(key)), before.value(QLatin1String(key)));
    }
}

ORV_TEST_CLASS(TestTaskListForms, "net,form");
#include "tst_tasklistforms.moc"
