// The evaluation list: batches of five, newest first whatever the order of
// arrival, one row per action, the timeline ends, the log entries' forms,
// editing in place (a blank text is refused, the old one returns), deletion
// waiting for the service, a person's name escaped in the mention, and the
// list's hidden order key never showing beside a row.
#include <projects/task/cevaluateitem.h>
#include <projects/task/cevaluatewidget.h>

#include "taskfixture.h"

#include <support/testregistry.h>
#include <widgets/inputs/textedit.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace tasktest;

namespace {

// Twelve actions of the task, one a minute apart; returns them oldest first.
QList<ActionBean> loadActions(servicetest::ServiceFixture &service, int count = 12)
{
    QVariantList list;
    // Ids and times rise together: the first action is 4130101 at this base time, the twelfth is
    // 4130112 at base + 660000 ms, eleven minutes later. A test can therefore read the expected
    // time order off the ids.
    const qint64 base = 1796054400000;
    for (int i = 0; i < count; ++i)
        list << QVariantMap {{"id", 4130101 + i}, {"resourceId", kTask}, {"behCategory", 10002},
            {"behType", 0}, {"descript", QStringLiteral("第%1条评价").arg(i + 1)}, {"personName", "王芳"},
            {"createDate", QString::number(base + i * 60000)}, {"postResourceId", ""}};
    service.answer(
        itemPath("findActionList"), servicetest::ServiceFixture::json(QVariantMap {{"list", list}}));
    // The spy must be connected before the request, or a quick answer could be missed. The actions
    // are then read back from the manager's cache, not from the signal.
    QSignalSpy found(CSummaryManager::instance(), &CSummaryManager::signal_response_findEstimate);
    CSummaryManager::instance()->findActionList(kTask);
    found.wait(5000);
    return CSummaryManager::instance()->actionsOfItem(kTask);
}

// The first action of the task as the service lists it, with `changes`.
ActionBean loadOneAction(servicetest::ServiceFixture &service, const QVariantMap &changes)
{
    QVariantMap entry {{"id", 4130201}, {"resourceId", kTask}, {"personName", "王芳"},
        {"createDate", "1796054400000"}, {"postResourceId", ""}};
    // Given values replace the defaults of the same key, and new keys such as behCategory are
    // added.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        entry.insert(it.key(), it.value());
    service.answer(itemPath("findActionList"),
        servicetest::ServiceFixture::json(QVariantMap {{"list", QVariantList {entry}}}));
    QSignalSpy found(CSummaryManager::instance(), &CSummaryManager::signal_response_findEstimate);
    CSummaryManager::instance()->findActionList(kTask);
    found.wait(5000);
    // An empty cache gives a default ActionBean instead of an out-of-range access, so the caller
    // should check the id before relying on the record.
    return CSummaryManager::instance()->actionsOfItem(kTask).value(0);
}

// Gives the ids from the top row down, so a comparison with a literal list checks both which rows
// exist and their order.
QList<qint64> rowIds(const CEvaluateWidget &list)
{
    QList<qint64> ids;
    for (CEvaluateItem *row : list.rows())
        ids << row->action().id;
    return ids;
}

} // namespace

class TestEvaluateWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void batchesOfFive();
    void newestFirstWhateverTheOrder();
    void timelineEnds();
    void logEntries_data();
    void logEntries();
    void blankEditIsRefused();
    void deletionWaitsForTheService();
    void mentionNameIsEscaped();
    void orderKeyNeverShowsBesideARow_data();
    void orderKeyNeverShowsBesideARow();

private:
    servicetest::ServiceFixture m_service;
};

void TestEvaluateWidget::init()
{
    QVERIFY(m_service.start());
    // The rows look up the person in postResourceId by id to write the mention, so the names have
    // to be known before a row is filled; 2002 becomes @李强.
    knownPeople();
}

void TestEvaluateWidget::batchesOfFive()
{
    QList<ActionBean> actions = loadActions(m_service);
    QCOMPARE(actions.size(), 12);
    CEvaluateWidget list;
    list.clearItems();
    // Setting the records shows the first batch at once. Each rebuild(false) keeps the rows
    // already there and adds the next batch: 5, then 10, then the remaining 2 for 12. A further
    // call with nothing left changes nothing.
    list.setRecords(actions);
    QCOMPARE(list.rows().size(), 5);
    list.rebuild(false);
    QCOMPARE(list.rows().size(), 10);
    list.rebuild(false);
    QCOMPARE(list.rows().size(), 12);
    list.rebuild(false);
    QCOMPARE(list.rows().size(), 12);
    // A known id refreshes its row instead of adding one.
    list.addRecord(actions.first());
    QCOMPARE(list.rows().size(), 12);
}

void TestEvaluateWidget::newestFirstWhateverTheOrder()
{
    const QList<ActionBean> actions = loadActions(m_service, 4);
    CEvaluateWidget list;
    // This order tries each place a row can go. 4130103 enters an empty list, 4130101 goes below
    // it, 4130104 on top, and 4130102 between 4130103 and 4130101.
    for (int i : {2, 0, 3, 1})
        list.addRecord(actions.at(i));
    QCOMPARE(rowIds(list), (QList<qint64> {4130104, 4130103, 4130102, 4130101}));
}

void TestEvaluateWidget::timelineEnds()
{
    const QList<ActionBean> actions = loadActions(m_service, 3);
    CEvaluateWidget list;
    list.addRecord(actions.at(0));
    // The test asks for the positions after adding, since they depend on the neighbours: a lone
    // row is Only, and the same row becomes Last once two newer ones stand above it.
    list.updateItemPositions();
    QCOMPARE(list.rows().first()->position(), int(CEvaluateItem::Only));
    list.addRecord(actions.at(1));
    list.addRecord(actions.at(2));
    list.updateItemPositions();
    QList<int> positions;
    for (CEvaluateItem *row : list.rows())
        positions << row->position();
    QCOMPARE(positions, (QList<int> {CEvaluateItem::First, CEvaluateItem::Middle, CEvaluateItem::Last}));
}

void TestEvaluateWidget::logEntries_data()
{
    QTest::addColumn<int>("behCategory");
    QTest::addColumn<int>("behType");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("buttons");
    // The record's personName is 王芳, yet the author shown must be 李强 from ext1, and the descript
    // must not appear although it is set.
    QTest::newRow("claimed: ext1 is the author")
        << 10001 << 10002016 << QStringLiteral("李强") << QStringLiteral("领取了任务") << QString() << false;
    QTest::newRow("edited: ext1 alone in the text")
        << 10001 << 10002015 << QStringLiteral("王芳") << QStringLiteral("编辑了任务")
        << QStringLiteral("李强") << false;
    // This case shows the descript as its text, and it is the one that offers the buttons.
    QTest::newRow("evaluation without a type: a reply")
        << 10002 << 0 << QStringLiteral("王芳") << QStringLiteral("回复了任务") << QStringLiteral("收到")
        << true;
}

void TestEvaluateWidget::logEntries()
{
    QFETCH(int, behCategory);
    QFETCH(int, behType);
    QFETCH(QString, author);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(bool, buttons);
    // One record serves all the cases, and only the category and type differ. Its fields hold
    // different values where it matters, so the labels reveal which field the row has picked.
    ActionBean record;
    record.id = 1;
    record.behCategory = behCategory;
    record.behType = behType;
    record.personName = QStringLiteral("王芳");
    record.ext1 = QStringLiteral("李强");
    record.descript = QStringLiteral("收到");
    record.postResourceId = QStringLiteral("2002");
    CEvaluateItem row;
    row.setData(record);
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("label_2"))->text(), author);
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("label_3"))->text(), action);
    // Takes out the mention together with its @ sign, so the bare 李强 expected for the edited entry
    // survives. The second trim removes the space that the mention may leave behind.
    QCOMPARE(row.text().trimmed().remove(QStringLiteral("@李强")).trimmed(), text);
    // The row is never shown, so isVisible() would be false for each button; isHidden() tells
    // whether the row itself has hidden it.
    QCOMPARE(!row.findChild<QPushButton *>(QStringLiteral("pushButton"))->isHidden(), buttons);
}

void TestEvaluateWidget::blankEditIsRefused()
{
    const QList<ActionBean> actions = loadActions(m_service, 1);
    CEvaluateWidget list;
    list.addRecord(actions.first());
    CEvaluateItem *row = list.rows().first();
    row->on_pushButton_clicked();
    QVERIFY(row->isEditing());
    auto *editor = row->findChild<TextEdit *>(QStringLiteral("textEdit"));
    // Spaces instead of an empty string, so that a check for emptiness alone would not pass this
    // case.
    editor->setPlainText(QStringLiteral("   "));
    // The click on the list is what ends the editing: it takes the text from the open row and
    // either refuses it or sends it.
    list.onClicked();
    QCOMPARE(currentTip(), QStringLiteral("评价内容不能为空"));
    QVERIFY(!row->isEditing());
    QVERIFY(row->text().contains(QStringLiteral("第1条评价")));
    // Waits for outstanding replies first, otherwise a request still on its way would escape the
    // check that nothing was sent.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(itemPath("updateActionItem")).isEmpty());

    // A real edit is sent with its text.
    row->on_pushButton_clicked();
    // The editor found earlier is used again, so this relies on the row keeping one TextEdit from
    // edit to edit.
    editor->setPlainText(QStringLiteral("改过的评价"));
    list.onClicked();
    const auto sent = m_service.requestsTo(itemPath("updateActionItem"));
    // value(0) yields an empty request if none was sent, which makes the comparison fail cleanly
    // instead of reading past the end.
    QCOMPARE(servicetest::headerText(sent.value(0), "descript"), QStringLiteral("改过的评价"));
}

void TestEvaluateWidget::deletionWaitsForTheService()
{
    const QList<ActionBean> actions = loadActions(m_service, 2);
    CEvaluateWidget list;
    for (const ActionBean &action : actions)
        list.addRecord(action);
    m_service.answer(itemPath("deleteActionItem"), "true");
    QSignalSpy deleted(CSummaryManager::instance(), &CSummaryManager::signal_response_deleteEstimateTask);
    // The row goes when removeRecord() is called, and here the test itself ties that to the
    // manager's signal. Passing the list as context ends the connection with the list; the manager
    // outlives it, and the lambda would otherwise keep a dangling reference.
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_deleteEstimateTask, &list,
        [&list](qlonglong id) { list.removeRecord(id); });
    // The last row is the oldest action, 4130101, which leaves 4130102 at the end.
    list.rows().last()->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click();
    // Directly after the click both rows are still there; removal waits for the signal. The lambda
    // runs within the same emission that wakes the wait below, so the row is gone when the wait
    // returns.
    QCOMPARE(list.rows().size(), 2);
    QVERIFY(deleted.wait(5000));
    QCOMPARE(rowIds(list), QList<qint64> {4130102});
}

void TestEvaluateWidget::mentionNameIsEscaped()
{
    // The name's own <, > and & are turned into entities, while the font tag around it stays real
    // markup.
    QCOMPARE(CEvaluateItem::mentionMarkup(QStringLiteral("<b>王</b>&")),
        QStringLiteral("<font color='blue'>@&lt;b&gt;王&lt;/b&gt;&amp;</font>"));
    PersonBean tricky;
    tricky.id = 2009;
    tricky.pname = QStringLiteral("<img src=x>赵");
    CUserManager::instance()->mergePersons({{2009, tricky}}, true);
    ActionBean record;
    record.id = 1;
    record.behCategory = 10002;
    record.descript = QStringLiteral("看一下");
    record.postResourceId = QStringLiteral("2009");
    CEvaluateItem row;
    row.setData(record);
    // text() gives back what the reader sees, so the escaped name reads as it was typed.
    // Unescaped, <img src=x> would be taken for a tag and vanish from the text.
    QVERIFY(row.text().contains(QStringLiteral("@<img src=x>赵")));
}

void TestEvaluateWidget::orderKeyNeverShowsBesideARow_data()
{
    QTest::addColumn<QVariantMap>("action");
    QTest::newRow("log entry without a text") << QVariantMap {{"behCategory", 10001}, {"behType", 10002001}};
    QTest::newRow("evaluation without a text") << QVariantMap {{"behCategory", 10002}, {"behType", 0}};
    QTest::newRow("evaluation with a text")
        << QVariantMap {{"behCategory", 10002}, {"behType", 0}, {"descript", QStringLiteral("收到")}};
}

// The rows' order key (the time in milliseconds) is text of the list items:
// the list looks the same whatever the keys hold.
void TestEvaluateWidget::orderKeyNeverShowsBesideARow()
{
    QFETCH(QVariantMap, action);
    const ActionBean record = loadOneAction(m_service, action);
    // Confirms that the action really was loaded, since a default record would also produce a row.
    QCOMPARE(record.id, 4130201);
    CEvaluateWidget list;
    list.resize(600, 300);
    list.addRecord(record);
    list.show();
    // The window must be on screen and its pending events handled before the first picture, or a
    // late layout could make the two pictures differ for reasons unrelated to the key.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto *view = list.findChild<QListWidget *>();
    QVERIFY(view && view->count() == 1);
    QCoreApplication::processEvents();
    const QImage withKey = view->viewport()->grab().toImage();
    // With a single item, clearing the key cannot reorder anything, so any difference between the
    // pictures comes from the key being drawn.
    view->item(0)->setText(QString());
    QCoreApplication::processEvents();
    QCOMPARE(view->viewport()->grab().toImage(), withKey);
}

ORV_TEST_CLASS(TestEvaluateWidget, "net");

#include "tst_cevaluatewidget.moc"
