// A timeline day: line positions for one and several rows, a record shown
// twice, creation rows, short creation times, the hidden sort texts that put
// each day's heading above its activities, rows the page's list cleared, and
// row widgets made only for the rows in view.
#include <projects/members/cmessagewidget.h>
#include <projects/members/cmessagewidgetitem.h>
#include <projects/members/ctimelinerowwidgets.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QListWidget>
#include <QtTest>

namespace {

// The id is what a day tells records apart by, so tests that want several rows must pass different
// ones. The time stays text, as the day cuts its display text and its sort text from it, and
// belongToResId comes back as the row's userId().
BehSummaryBean activity(
    qint64 id, const QString &time, const QString &text = QStringLiteral("更新了任务进度"))
{
    BehSummaryBean record;
    record.id = id;
    record.createTimeText = time;
    record.personName = QStringLiteral("王磊");
    record.descript = text;
    record.belongToResId = 2001;
    return record;
}

// The day's rows with their widgets, once the list has made them.
QList<CMessageWidgetItem *> shownRows(QListWidget &list, const CMessageWidget &day)
{
    // Row widgets are made only for rows in view, so the list is made tall enough to hold all rows
    // of the small days used here.
    list.resize(760, 2000);
    list.show();
    QList<CMessageWidgetItem *> rows;
    const bool made = QTest::qWaitFor([&] {
        // The lambda runs again on each poll, so rows found by an earlier poll must be dropped or
        // they would be counted twice.
        rows.clear();
        for (QListWidgetItem *item : day.rowItems()) {
            if (CMessageWidgetItem *row = day.rowWidget(item))
                rows << row;
        }
        return rows.size() == day.rowItems().size();
    });
    // A timeout gives an empty list, which the callers notice by comparing the size before they
    // touch a row. A day without rows also gives an empty list, but at once.
    return made ? rows : QList<CMessageWidgetItem *>();
}

} // namespace

// Each test builds its own list and days, so nothing has to be set up or cleaned between them. A
// day adds its rows as items to the list it was given, next to whatever else is there, and sorting
// has two levels: the day's sortItems() orders its rows and settles their line positions, the
// list's sortItems() places the items on the page.
class TestMessageWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfADayAreJoinedNewestFirst_data();
    void rowsOfADayAreJoinedNewestFirst();
    void aRecordShownAlreadyIsRefused();
    void creationRowsAreNeverRefused();
    void shortCreationTimesGiveShortTimeTexts_data();
    void shortCreationTimesGiveShortTimeTexts();
    void headingsSortAboveTheirDaysActivities();
    void timelineItemsSortByTheirTextsAndAnswerTheirRows();
    void rowsTheListClearedAreForgotten();
    void aTimelineOfTwoDaysShows();
    void onlyRowsInViewHaveWidgets();
};

// The positions are 0 for the top row, 1 for one in between, 2 for the bottom row and 3 for a row
// that is alone in its day. Activity times lose their seconds, so 16:45:10 is expected as 16:45.
void TestMessageWidget::rowsOfADayAreJoinedNewestFirst_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("one") << QStringList {QStringLiteral("2026-12-16 09:30:00")}
                         << QStringList {QStringLiteral("09:30")} << QList<int> {3};
    QTest::newRow("three, added out of order")
        << QStringList {QStringLiteral("2026-12-16 11:00:00"), QStringLiteral("2026-12-16 16:45:10"),
               QStringLiteral("2026-12-16 08:05:00")}
        << QStringList {QStringLiteral("16:45"), QStringLiteral("11:00"), QStringLiteral("08:05")}
        << QList<int> {0, 1, 2};
}

void TestMessageWidget::rowsOfADayAreJoinedNewestFirst()
{
    QFETCH(QStringList, times);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, positions);

    QListWidget list;
    CMessageWidget day(QStringLiteral("2026-12-16"));
    day.setListWidget(&list);
    for (int i = 0; i < times.size(); ++i)
        QVERIFY(day.addMessageItem(activity(i + 1, times.at(i))));
    // The rows went in as 11:00, 16:45, 08:05. This call alone must bring them to newest first and
    // give them their positions, since the list itself is not sorted here.
    day.sortItems();
    const QList<CMessageWidgetItem *> rows = shownRows(list, day);
    QCOMPARE(rows.size(), times.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->timeText(), order.at(i));
        QCOMPARE(rows.at(i)->linePosition(), positions.at(i));
    }
    // The newest has no line above, the oldest none below and the end dot.
    QVERIFY(!rows.first()->lineUpShown());
    QVERIFY(!rows.last()->lineDownShown());
    QVERIFY(rows.last()->endDotShown());
    // With a single row, first and last are the same widget, so the checks above already demand no
    // line on either side and an end dot. The lines between rows exist only in the case of three.
    if (rows.size() == 3) {
        QVERIFY(rows.first()->lineDownShown());
        QVERIFY(!rows.first()->endDotShown());
        QVERIFY(rows.at(1)->lineUpShown() && rows.at(1)->lineDownShown());
        QVERIFY(rows.last()->lineUpShown());
    }
}

void TestMessageWidget::aRecordShownAlreadyIsRefused()
{
    QListWidget list;
    CMessageWidget day(QStringLiteral("2026-12-16"));
    day.setListWidget(&list);
    QVERIFY(day.addMessageItem(activity(7, QStringLiteral("2026-12-16 09:30:00"))));
    // The id alone decides: the second record has another time but the same id 7, and it must add
    // neither a row to the day nor an item to the list.
    QVERIFY(!day.addMessageItem(activity(7, QStringLiteral("2026-12-16 10:30:00"))));
    QCOMPARE(day.rowItems().size(), 1);
    QCOMPARE(list.count(), 1);
    const QList<CMessageWidgetItem *> rows = shownRows(list, day);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->nameText(), QStringLiteral("王磊"));
    QCOMPARE(rows.first()->messageText(), QStringLiteral("更新了任务进度"));
    QCOMPARE(rows.first()->userId(), 2001);
    // The result is the number of rows refreshed, 1 here and 0 once the list has been cleared.
    QCOMPARE(day.refreshIcons(), 1);
}

void TestMessageWidget::creationRowsAreNeverRefused()
{
    QListWidget list;
    CMessageWidget day(QStringLiteral("2026-12-16"));
    day.setListWidget(&list);
    // Both calls pass the same values. A creation row carries no record id to compare, so the
    // second one is kept as well.
    for (int i = 0; i < 2; ++i)
        day.addCreateItem(QStringLiteral("2026-12-16 09:30:15"), 2002, QStringLiteral("刘佳怡"),
            QStringLiteral("华东区渠道拓展"), QStringLiteral("样机评审"));
    QCOMPARE(day.rowItems().size(), 2);
    const QList<CMessageWidgetItem *> rows = shownRows(list, day);
    QCOMPARE(rows.size(), 2);
    CMessageWidgetItem *row = rows.first();
    // Creation rows keep the seconds that activity rows drop.
    QCOMPARE(row->timeText(), QStringLiteral("09:30:15"));
    QCOMPARE(row->messageText(), QStringLiteral("在 [华东区渠道拓展] 创建了 样机评审"));
    QCOMPARE(row->actionText(), QStringLiteral("查看项目"));
    QCOMPARE(row->userId(), 2002);
}

// The time starts at character 11, after the ten of the date and a space. A bare date has nothing
// there and gives an empty text, and "2026-12-16 09" gives "09"; a short text must not be read
// past its end.
void TestMessageWidget::shortCreationTimesGiveShortTimeTexts_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("date only") << QStringLiteral("2026-12-16") << QString();
    QTest::newRow("hour only") << QStringLiteral("2026-12-16 09") << QStringLiteral("09");
}

void TestMessageWidget::shortCreationTimesGiveShortTimeTexts()
{
    QFETCH(QString, time);
    QFETCH(QString, shown);

    QListWidget list;
    CMessageWidget day(QStringLiteral("2026-12-16"));
    day.setListWidget(&list);
    // One row of each kind gets the same time, since the two cut it to different lengths. Both
    // must give the same text here, so it does not matter which row comes first.
    QVERIFY(day.addMessageItem(activity(1, time)));
    day.addCreateItem(time, 1, QString(), QString(), QString());
    day.sortItems();
    const QList<CMessageWidgetItem *> rows = shownRows(list, day);
    QCOMPARE(rows.size(), 2);
    for (CMessageWidgetItem *row : rows)
        QCOMPARE(row->timeText(), shown);
}

void TestMessageWidget::headingsSortAboveTheirDaysActivities()
{
    QListWidget list;
    const QString spaces(8, QLatin1Char(' '));
    for (const QString &date : {QStringLiteral("2026-12-15"), QStringLiteral("2026-12-16")}) {
        auto *heading = new CMessageWidget(date);
        heading->setListWidget(&list);
        // The trailing 3 is what lifts a heading above its day: hours begin with 0, 1 or 2, so in
        // descending order "2026-12-16 3" comes before "2026-12-16 23:59:59". The eight leading
        // spaces must match those of the rows, or headings and rows would sort into separate
        // groups.
        auto *item = new QListWidgetItem(spaces + date + QStringLiteral(" 3"), &list);
        list.setItemWidget(item, heading);
        // The ids come out as 150 and 151 for the 15th and 160 and 161 for the 16th. The times lie
        // at the two ends of the day, where a row would first slip past its own heading or the
        // next one.
        heading->addMessageItem(activity(date.right(2).toInt() * 10, date + QStringLiteral(" 23:59:59")));
        heading->addMessageItem(activity(date.right(2).toInt() * 10 + 1, date + QStringLiteral(" 00:00:01")));
        heading->sortItems();
    }
    // The older day was added first, so without this the 15th would stand on top.
    list.sortItems(Qt::DescendingOrder);
    QStringList order;
    for (int i = 0; i < list.count(); ++i)
        order << list.item(i)->text().trimmed();
    QCOMPARE(order,
        (QStringList {QStringLiteral("2026-12-16 3"), QStringLiteral("2026-12-16 23:59:59"),
            QStringLiteral("2026-12-16 00:00:01"), QStringLiteral("2026-12-15 3"),
            QStringLiteral("2026-12-15 23:59:59"), QStringLiteral("2026-12-15 00:00:01")}));
    // The sort texts are never seen.
    QCOMPARE(list.item(1)->foreground().color().alpha(), 0);
}

void TestMessageWidget::timelineItemsSortByTheirTextsAndAnswerTheirRows()
{
    // Headings and rows of two days as the page makes them, added out of
    // order; a plain item (another kind of row) sorts by its text too.
    QListWidget list;
    const QString spaces(8, QLatin1Char(' '));
    const QStringList added {QStringLiteral("2026-12-15 09:30:00"), QStringLiteral("2026-12-16 3"),
        QStringLiteral("2026-12-15 23:59:59"), QStringLiteral("2026-12-16 00:00:01"),
        QStringLiteral("2026-12-15 3"), QStringLiteral("2026-12-16 19:05:00"),
        QStringLiteral("2026-12-15 00:00:00")};
    for (const QString &text : added) {
        // Only headings end in a space and a 3, because a time ends in a colon and two digits. For
        // a row, mid(11, 5) takes the hour and minute, so "2026-12-16 19:05:00" gives "19:05".
        if (text.endsWith(QStringLiteral(" 3")))
            list.addItem(new CTimelineItem(spaces + text));
        else
            list.addItem(new CTimelineItem(spaces + text,
                {text.mid(11, 5), QStringLiteral("林雨桐"), QStringLiteral("完成了 <b>x</b>"), QString(),
                    1001}));
    }
    // The two item classes must compare with each other by text alone. This one has to land
    // between 23:59:59 and 09:30:00 of the 15th.
    list.addItem(new QListWidgetItem(spaces + QStringLiteral("2026-12-15 12:00:00")));
    list.sortItems(Qt::DescendingOrder);
    QStringList order;
    for (int i = 0; i < list.count(); ++i)
        order << list.item(i)->text().trimmed();
    QCOMPARE(order,
        (QStringList {QStringLiteral("2026-12-16 3"), QStringLiteral("2026-12-16 19:05:00"),
            QStringLiteral("2026-12-16 00:00:01"), QStringLiteral("2026-12-15 3"),
            QStringLiteral("2026-12-15 23:59:59"), QStringLiteral("2026-12-15 12:00:00"),
            QStringLiteral("2026-12-15 09:30:00"), QStringLiteral("2026-12-15 00:00:00")}));

    // A row answers its texts as the row widgets read them; a heading none.
    const QListWidgetItem *row = list.item(1);
    QCOMPARE(row->data(CTimelineRowWidgets::TimeRole).toString(), QStringLiteral("19:05"));
    QCOMPARE(row->data(CTimelineRowWidgets::NameRole).toString(), QStringLiteral("林雨桐"));
    QCOMPARE(row->data(CTimelineRowWidgets::MessageRole).toString(), QStringLiteral("完成了 <b>x</b>"));
    QVERIFY(row->data(CTimelineRowWidgets::ActionRole).toString().isEmpty());
    QCOMPARE(row->data(CTimelineRowWidgets::UserRole).toLongLong(), 1001);
    QCOMPARE(row->text().trimmed(), QStringLiteral("2026-12-16 19:05:00"));
    // A heading answers an invalid QVariant, not an empty string, for each of the row roles. The
    // casts give the braced list a single type and the int that data() takes.
    for (int role : {int(CTimelineRowWidgets::TimeRole), int(CTimelineRowWidgets::NameRole),
             int(CTimelineRowWidgets::MessageRole), int(CTimelineRowWidgets::ActionRole),
             int(CTimelineRowWidgets::UserRole)})
        QVERIFY(!list.item(0)->data(role).isValid());
}

void TestMessageWidget::rowsTheListClearedAreForgotten()
{
    QListWidget list;
    CMessageWidget day(QStringLiteral("2026-12-16"));
    day.setListWidget(&list);
    day.addMessageItem(activity(1, QStringLiteral("2026-12-16 09:30:00")));
    day.addMessageItem(activity(2, QStringLiteral("2026-12-16 10:30:00")));
    QCOMPARE(shownRows(list, day).size(), 2);
    // takeItem() hands the item to the caller, so it is deleted here. The day is not told of it
    // and still must stop counting the row.
    delete list.takeItem(0);
    QCOMPARE(day.rowItems().size(), 1);
    list.clear();
    QCOMPARE(day.rowItems().size(), 0);
    // The list has deleted the items, so sorting and refreshing must run on an empty day without
    // touching the old pointers.
    day.sortItems();
    QCOMPARE(day.refreshIcons(), 0);
    // A new row after the clearing gets its widget again.
    day.addMessageItem(activity(3, QStringLiteral("2026-12-16 11:30:00")));
    QCOMPARE(shownRows(list, day).size(), 1);
    // No list, no row.
    CMessageWidget loose(QStringLiteral("2026-12-16"));
    // Id 3 is new to this day, so the refusal comes from the lack of a list and not from a
    // repeated record.
    QVERIFY(!loose.addMessageItem(activity(3, QStringLiteral("2026-12-16 10:30:00"))));
    QCOMPARE(loose.rowItems().size(), 0);
}

void TestMessageWidget::aTimelineOfTwoDaysShows()
{
    QListWidget list;
    list.resize(760, 620);
    list.setStyleSheet(QStringLiteral("QListWidget{background:white;border:none;}"));
    const QString spaces(8, QLatin1Char(' '));
    const QStringList texts {QStringLiteral("把任务「样机评审」的截止时间改为 12月20日"),
        QStringLiteral("上传了文档「渠道拓展方案 v2.docx」"), QStringLiteral("完成了任务「客户回访」")};
    // The ids run on across both days, so no record repeats.
    int id = 1;
    for (const QString &date : {QStringLiteral("2026-12-16"), QStringLiteral("2026-12-15")}) {
        auto *heading = new CMessageWidget(date);
        heading->setListWidget(&list);
        auto *item = new QListWidgetItem(spaces + date + QStringLiteral(" 3"), &list);
        // The test makes the heading's item itself and so has to hide its sort text itself. The
        // size hint is needed because an item does not take its height from the widget set on it.
        item->setForeground(Qt::transparent);
        item->setSizeHint(heading->size());
        list.setItemWidget(item, heading);
        // The 16th gets three rows and the 15th one, though both headings end in 3, which here is
        // a sort mark and no count. Both %1 take the same number, so i = 2 gives 12:22:00 and the
        // last text ends up on top of its day.
        const int count = date.endsWith(QLatin1String("16")) ? 3 : 1;
        for (int i = 0; i < count; ++i)
            heading->addMessageItem(activity(id++, date + QStringLiteral(" 1%1:2%1:00").arg(i), texts.at(i)));
        heading->sortItems();
    }
    list.sortItems(Qt::DescendingOrder);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Three rows and one row make 4: the headings are set by the test and are not among the
    // widgets counted. The widgets come only after the list is shown, hence the wait.
    QTRY_COMPARE(CTimelineRowWidgets::of(&list)->madeCount(), 4);
    QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("contacts_timeline")));
}

void TestMessageWidget::onlyRowsInViewHaveWidgets()
{
    QListWidget list;
    list.resize(760, 600);
    CMessageWidget day(QStringLiteral("2026-12-16"));
    day.setListWidget(&list);
    // The times run from 10:00 for i = 0 to 14:59 for i = 299, as 299 / 60 + 10 is 14 and 299 % 60
    // is 59. The minutes are padded to two digits because the sorting compares text, where "5"
    // would come after "10".
    for (int i = 0; i < 300; ++i)
        day.addMessageItem(activity(i + 1,
            QStringLiteral("2026-12-16 %1:%2:00").arg(i / 60 + 10).arg(i % 60, 2, 10, QLatin1Char('0'))));
    // The first call orders the day's own rows, the second the items in the list. Both are needed
    // for items.first() to be the row at the top of the view.
    day.sortItems();
    list.sortItems(Qt::DescendingOrder);
    list.show();
    CTimelineRowWidgets *made = CTimelineRowWidgets::of(&list);
    QTRY_VERIFY(made->madeCount() > 0);
    // The exact number depends on the row height, so the check only asks for far fewer than 300.
    QVERIFY(made->madeCount() < 20);
    const QList<QListWidgetItem *> items = day.rowItems();
    QVERIFY(day.rowWidget(items.first()));
    QVERIFY(!day.rowWidget(items.last()));
    QCOMPARE(day.rowWidget(items.first())->linePosition(), int(CMessageWidgetItem::First));
    // At the end the last rows are made with their positions, the first released.
    list.scrollToBottom();
    // Making and releasing widgets follows the scrolling through the event loop, so both are
    // waited for.
    QTRY_VERIFY(day.rowWidget(items.last()));
    QTRY_VERIFY(!day.rowWidget(items.first()));
    QCOMPARE(day.rowWidget(items.last())->linePosition(), int(CMessageWidgetItem::Last));
    QVERIFY(day.rowWidget(items.last())->endDotShown());
    // The bound is looser after the scroll, but it still shows that widgets are released and do
    // not pile up towards 300.
    QVERIFY(made->madeCount() < 60);
}

ORV_TEST_CLASS(TestMessageWidget);
#include "tst_cmessagewidget.moc"
