// The copy dialog: the project's cached groups in ascending id, the copy
// sent to the chosen group, "复制成功" and the close only once the service
// accepted, a refusal keeping the dialog, and nothing sent without a group.
#include <projects/task/ccopytaskwidget.h>

#include "taskfixture.h"

#include <support/testregistry.h>

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace tasktest;

namespace {

// Builds the group list reply with three groups, ids 4200001 to 4200003. The first arg() fills
// both %1 places, so the title repeats the id, as in 任务组4200001; the second puts the project into
// %2.
QByteArray groups()
{
    QByteArray entries;
    for (qint64 id : {kGroup - 1, kGroup, kGroup + 1}) {
        if (!entries.isEmpty())
            entries += ',';
        entries += QStringLiteral(R"({"summaryBean":{"id":%1,"title":"任务组%1","resourceId":%2},)"
                                  R"("itemList":[],"memberList":[]})")
                       .arg(id)
                       .arg(kProject)
                       .toUtf8();
    }
    return "[" + entries + "]";
}

} // namespace

class TestCopyTaskWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void copiesIntoTheChosenGroup();
    void refusalKeepsTheDialog();
    void withoutGroupsNothingIsSent();

private:
    bool loadGroups();
    servicetest::ServiceFixture m_service;
};

void TestCopyTaskWidget::init()
{
    QVERIFY(m_service.start());
}

// The reply is scripted and the spy connected before the request goes out, so neither can be
// missed. Returns false if no list arrives within five seconds.
bool TestCopyTaskWidget::loadGroups()
{
    m_service.answer(QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"), groups());
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(kProject, CSummaryManager::kProjectOwner);
    return lists.wait(5000);
}

void TestCopyTaskWidget::copiesIntoTheChosenGroup()
{
    QVERIFY(loadGroups());
    CCopyTaskWidget dialog;
    dialog.setSource(kTask, kGroup);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemData(0).toLongLong(), kGroup - 1);
    // Each entry carries its group id as item data; with ascending ids, index 1 is kGroup, the id
    // the request must name.
    combo->setCurrentIndex(1);
    m_service.answer(itemPath("copy"), taskReply());
    QSignalSpy closed(&dialog, &CCopyTaskWidget::signal_close);
    dialog.findChild<QPushButton *>(QStringLiteral("apply"))->click();
    const auto sent = m_service.requestsTo(itemPath("copy"));
    QCOMPARE(servicetest::headerText(sent.value(0), "summaryId"), QString::number(kGroup));
    QCOMPARE(servicetest::headerText(sent.value(0), "id"), QString::number(kTask));
    // The request has been made but the dialog is still open: closing hangs on the answer, not on
    // the click.
    QCOMPARE(closed.count(), 0);
    QVERIFY(closed.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("复制成功"));
}

void TestCopyTaskWidget::refusalKeepsTheDialog()
{
    QVERIFY(loadGroups());
    CCopyTaskWidget dialog;
    // Without show() the final isVisible() check would fail whatever the dialog did.
    dialog.show();
    dialog.setSource(kTask, kGroup);
    m_service.answer(itemPath("copy"), "null", 500, QStringLiteral("目标任务组已归档"));
    QSignalSpy closed(&dialog, &CCopyTaskWidget::signal_close);
    dialog.findChild<QPushButton *>(QStringLiteral("apply"))->click();
    QTRY_COMPARE(currentTip(), QStringLiteral("目标任务组已归档"));
    // Checked after the refusal's tip has appeared; any earlier, a count of 0 would prove nothing.
    QCOMPARE(closed.count(), 0);
    QVERIFY(dialog.isVisible());
}

// The task manager is one shared instance, so this case holds only while no groups loaded by the
// earlier functions are still cached.
void TestCopyTaskWidget::withoutGroupsNothingIsSent()
{
    CCopyTaskWidget dialog;
    dialog.setSource(kTask, kGroup); // the group is not cached
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("comboBox"))->count(), 0);
    dialog.findChild<QPushButton *>(QStringLiteral("apply"))->click();
    // Replies are settled first, so that a request still under way would be seen by the check
    // below.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(itemPath("copy")).isEmpty());
}

ORV_TEST_CLASS(TestCopyTaskWidget, "net");

#include "tst_ccopytaskwidget.moc"
