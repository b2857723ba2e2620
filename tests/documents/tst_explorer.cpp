#include "explorerfixture.h"

#include <documents/cbuttonwidget.h>
#include <documents/cexplorerwidget.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace doctest;

namespace {

// What a name click did: the signal or opener it reached, and the check after it.
struct ClickLog
{
    QStringList events;
    void attach(CExplorerWidget &list)
    {
        QObject::connect(&list, &CExplorerWidget::signal_openfileclicked,
            [this](qlonglong id) { events << QStringLiteral("open %1").arg(id); });
        QObject::connect(&list, &CExplorerWidget::signal_readonlyclicked,
            [this](qlonglong id) { events << QStringLiteral("readonly %1").arg(id); });
        QObject::connect(&list, &CExplorerWidget::signal_pdfclicked,
            [this](qlonglong id) { events << QStringLiteral("pdf %1").arg(id); });
        ExplorerOpeners openers;
        openers.viewPicture = [this](qint64 resource, QListWidgetItem *) {
            events << QStringLiteral("picture %1").arg(resource);
        };
        openers.playVideo = [this](qint64 id) { events << QStringLiteral("video %1").arg(id); };
        openers.showTip = [this](const QString &text) { events << QStringLiteral("tip ") + text; };
        list.setOpeners(openers);
    }
};

void clickName(CExplorerWidget &list, QListWidgetItem *item)
{
    CFileInfoItemWidget *row = list.ensureRow(item);
    QVERIFY(row);
    auto *label = row->findChild<QLabel *>(QStringLiteral("labelFileName"));
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

void clickCheckBox(CExplorerWidget &list, QListWidgetItem *item)
{
    CFileInfoItemWidget *row = list.ensureRow(item);
    QTest::mouseClick(row->findChild<QCheckBox *>(QStringLiteral("checkBox")), Qt::LeftButton);
}

} // namespace

class TestExplorer : public QObject
{
    Q_OBJECT
private slots:
    void operationBarFitsTheRoom_data();
    void operationBarFitsTheRoom();
    void resizeWithinTheGuardKeepsTheBar();
    void nameClickOpensByTypeAndAccess_data();
    void nameClickOpensByTypeAndAccess();
    void clickOutsideTheNameOnlyToggles();
    void clickSelectsItsRowWithModifiersForMore_data();
    void clickSelectsItsRowWithModifiersForMore();
    void renameIsCheckedForDuplicates_data();
    void renameIsCheckedForDuplicates();
    void selectionCountsRowsThatAreNotMade();
    void checkStateSurvivesScrollingAway();
    void scrollingFillsKeptRowsWithTheirOwnDocument();
    void aRowBeingRenamedKeepsItsEditorWhileTheListScrolls();
    void rowsCoverTheirItemsAsTheListResizes();
    void lastCheckedRowChecksTheCheckAllBox();
    void emptyListReportsNothingSelected();
    void sortButtonsResetEachOther();
    void screenshotOfRowsAndOperationBar();
};

void TestExplorer::operationBarFitsTheRoom_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<QStringList>("bar");
    QTest::addColumn<QStringList>("dropdown");
    QTest::newRow("600 px") << 600 << QStringList {"下载", "分享", "发送", "更多"}
                            << QStringList {"复制到", "编辑", "移动,重命名,删除"};
    QTest::newRow("700 px drops the separator before more")
        << 700 << QStringList {"下载", "分享", "发送", "复制到", "更多"}
        << QStringList {"编辑", "移动,重命名,删除"};
    QTest::newRow("wide enough for all")
        << 2000 << QStringList {"下载", "分享", "发送", "复制到", "|", "编辑", "|", "移动", "重命名", "删除"}
        << QStringList {};
    QTest::newRow("no room at all") << 300 << QStringList {"更多"}
                                    << QStringList {"下载,分享,发送,复制到", "编辑", "移动,重命名,删除"};
}

void TestExplorer::operationBarFitsTheRoom()
{
    QFETCH(int, room);
    QFETCH(QStringList, bar);
    QFETCH(QStringList, dropdown);
    CExplorerWidget list;
    list.layoutOperationBar(cloudDriveOperations(), room);
    QCOMPARE(barContents(list), bar);
    QCOMPARE(dropdownSections(list), dropdown);

    // Every button reports its operation id, wherever it sits.
    QSignalSpy clicked(&list, &CExplorerWidget::signal_clicked);
    auto *rename = list.findChild<QPushButton *>(QStringLiteral("button_6"));
    QVERIFY(rename);
    QCOMPARE(rename->text(), QStringLiteral("重命名"));
    rename->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
}

void TestExplorer::resizeWithinTheGuardKeepsTheBar()
{
    CExplorerWidget list;
    list.resize(1100, 400);
    list.show();
    list.setOperationButtons(cloudDriveOperations());
    auto *guard = list.findChild<QTimer *>(QStringLiteral("resizeGuard"));
    guard->stop();

    list.resize(700, 400);
    QVERIFY(guard->isActive());
    QPointer<QPushButton> first = list.findChild<QPushButton *>(QStringLiteral("button_0"));
    const QStringList before = barContents(list);
    list.resize(1400, 400);
    QVERIFY(first);
    QCOMPARE(barContents(list), before);

    guard->stop();
    list.resize(1500, 400);
    QVERIFY(!first);
    QVERIFY(barContents(list).size() > before.size());
}

void TestExplorer::nameClickOpensByTypeAndAccess_data()
{
    QTest::addColumn<int>("atype");
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("transcoded");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QString>("event"); // empty: nothing opened
    QTest::addColumn<bool>("checkedAfter");

    QTest::newRow("folder opens, check stays") << 0 << 0 << 0 << true << "open 9" << false;
    QTest::newRow("word document opens") << 2 << 0 << 0 << true << "open 9" << true;
    QTest::newRow("spreadsheet view only opens read-only") << 3 << 1 << 0 << true << "readonly 9" << true;
    QTest::newRow("presentation view only opens read-only") << 4 << 1 << 0 << true << "readonly 9" << true;
    QTest::newRow("type 5 opens") << 5 << 0 << 0 << true << "open 9" << true;
    QTest::newRow("pdf previews") << 6 << 0 << 0 << true << "pdf 9" << true;
    QTest::newRow("picture shows in the viewer") << 7 << 0 << 0 << true << "picture 900" << true;
    QTest::newRow("video transcoded plays") << 9 << 0 << 1 << true << "video 9" << true;
    QTest::newRow("video not transcoded yet") << 12 << 0 << 0 << true << "tip 视频转码中，请稍后..." << true;
    QTest::newRow("other type has no preview") << 11 << 0 << 0 << true << "tip 该格式暂不支持预览" << true;
    QTest::newRow("no access only toggles") << 2 << -1 << 0 << true << "" << true;
    QTest::newRow("uncached document opens nothing") << 2 << 0 << 0 << false << "" << false;
}

void TestExplorer::nameClickOpensByTypeAndAccess()
{
    QFETCH(int, atype);
    QFETCH(int, access);
    QFETCH(int, transcoded);
    QFETCH(bool, cached);
    QFETCH(QString, event);
    QFETCH(bool, checkedAfter);
    RecordProvider provider;
    DocumentRecord doc = record(9, QStringLiteral("资料"), atype, 900);
    doc.isTranscoding = transcoded;
    if (cached)
        provider.records.insert(doc.id, doc);
    CExplorerWidget list;
    list.setFileProvider(&provider);
    ClickLog log;
    log.attach(list);
    list.resize(900, 400);
    list.show();
    QListWidgetItem *item = list.addDocumentItem(doc);
    item->setData(explorerrole::Access, access);
    clickName(list, item);
    QCOMPARE(log.events, event.isEmpty() ? QStringList() : QStringList {event});
    QCOMPARE(item->data(explorerrole::Checked).toBool(), checkedAfter);
    QCOMPARE(list.rowWidget(item)->isSelected(), checkedAfter);
    QVERIFY(!item->data(explorerrole::NameClicked).toBool());
    QVERIFY(!list.rowWidget(item)->isNameClicked());
}

void TestExplorer::clickOutsideTheNameOnlyToggles()
{
    RecordProvider provider;
    const DocumentRecord folder = record(3, QStringLiteral("合同"), 0);
    provider.records.insert(folder.id, folder);
    CExplorerWidget list;
    list.setFileProvider(&provider);
    ClickLog log;
    log.attach(list);
    list.resize(900, 400);
    list.show();
    QListWidgetItem *item = list.addDocumentItem(folder);
    CFileInfoItemWidget *row = list.ensureRow(item);
    QTest::mouseClick(row->findChild<QLabel *>(QStringLiteral("labelIcon")), Qt::LeftButton);
    QVERIFY(log.events.isEmpty());
    QVERIFY(item->data(explorerrole::Checked).toBool());

    // With opening switched off a name click only toggles too.
    list.setOpenOnClick(false);
    clickName(list, item);
    QVERIFY(log.events.isEmpty());
    QVERIFY(!item->data(explorerrole::Checked).toBool());
}

void TestExplorer::clickSelectsItsRowWithModifiersForMore_data()
{
    // Each click: "<row id>" plain, "^<id>" with Ctrl, "+<id>" with Shift,
    // "[<id>]" on the check box.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<qint64>>("checked");
    using L = QList<qint64>;
    QTest::newRow("a plain click selects its row alone") << QStringList {"1", "3"} << L {3};
    QTest::newRow("clicking the lone selected row lets it go") << QStringList {"2", "2"} << L {};
    QTest::newRow("Ctrl adds and takes away") << QStringList {"1", "^3", "^4", "^1"} << L {3, 4};
    QTest::newRow("Shift selects a range") << QStringList {"1", "+3"} << L {1, 2, 3};
    QTest::newRow("Shift upwards") << QStringList {"4", "+2"} << L {2, 3, 4};
    QTest::newRow("a plain click after a range") << QStringList {"1", "+4", "2"} << L {2};
    QTest::newRow("check boxes add") << QStringList {"[1]", "[3]"} << L {1, 3};
}

void TestExplorer::clickSelectsItsRowWithModifiersForMore()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<qint64>, checked);
    RecordProvider provider;
    CExplorerWidget list;
    list.setFileProvider(&provider);
    list.resize(900, 400);
    list.show();
    for (qint64 id = 1; id <= 4; ++id) {
        const DocumentRecord doc = record(id, QStringLiteral("文件%1.txt").arg(id), 6);
        provider.records.insert(id, doc);
        list.addDocumentItem(doc);
    }
    // Every row laid out in view before the user clicks.
    QTRY_VERIFY(list.rowWidget(list.itemOf(4)) && list.rowWidget(list.itemOf(4))->y() > 0);
    for (QString click : clicks) {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (click.startsWith(QLatin1Char('['))) {
            clickCheckBox(list, list.itemOf(click.mid(1, click.size() - 2).toLongLong()));
            continue;
        }
        if (click.startsWith(QLatin1Char('^')))
            modifiers = Qt::ControlModifier;
        if (click.startsWith(QLatin1Char('+')))
            modifiers = Qt::ShiftModifier;
        if (modifiers != Qt::NoModifier)
            click = click.mid(1);
        CFileInfoItemWidget *row = list.ensureRow(list.itemOf(click.toLongLong()));
        QTest::mouseClick(row->findChild<QLabel *>(QStringLiteral("labelIcon")), Qt::LeftButton, modifiers);
    }
    QList<qint64> shown;
    for (qint64 id = 1; id <= 4; ++id) {
        if (list.itemOf(id)->data(explorerrole::Checked).toBool())
            shown << id;
        // The rows in view show the check their item holds.
        if (CFileInfoItemWidget *row = list.rowWidget(list.itemOf(id)))
            QCOMPARE(row->isSelected(), list.itemOf(id)->data(explorerrole::Checked).toBool());
    }
    QCOMPARE(shown, checked);
    QPoint top;
    QList<qint64> selected;
    list.selectedIds(top, selected);
    QCOMPARE(selected.size(), checked.size());
}

void TestExplorer::renameIsCheckedForDuplicates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("emitted"); // empty: the duplicate box
    QTest::newRow("free name") << "预算"
                               << "预算.xlsx";
    QTest::newRow("another row's name") << "计划"
                                        << "";
    QTest::newRow("a row made far below") << "附录99"
                                          << "";
}

void TestExplorer::renameIsCheckedForDuplicates()
{
    QFETCH(QString, typed);
    QFETCH(QString, emitted);
    CExplorerWidget list;
    list.resize(900, 300);
    list.show();
    QListWidgetItem *first = list.addDocumentItem(record(1, QStringLiteral("报告.xlsx"), 3));
    list.addDocumentItem(record(2, QStringLiteral("计划.xlsx"), 3));
    for (int i = 3; i < 120; ++i)
        list.addDocumentItem(record(i, QStringLiteral("附录%1.xlsx").arg(i - 2), 3));
    QSignalSpy finished(&list, &CExplorerWidget::signal_editingfinished);
    clickCheckBox(list, first);
    list.renameCurrentItem();
    CFileInfoItemWidget *row = list.rowWidget(first);
    auto *editor = row->findChild<CLineEdit *>(QStringLiteral("renameEditor"));
    QVERIFY(editor->isVisible());
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    if (emitted.isEmpty()) {
        QCOMPARE(finished.count(), 0);
        QTRY_VERIFY(list.duplicateNameBox());
        QCOMPARE(list.duplicateNameBox()->text(), QStringLiteral("文件名[%1.xlsx]已存在！").arg(typed));
        list.duplicateNameBox()->buttons().first()->click();
        QTRY_VERIFY(!list.duplicateNameBox());
        QCOMPARE(first->data(explorerrole::Title).toString(), QStringLiteral("报告.xlsx"));
        QCOMPARE(row->fileName(), QStringLiteral("报告.xlsx"));
        return;
    }
    QCOMPARE(finished.count(), 1);
    const QVariantMap map = finished.at(0).at(0).toMap();
    QCOMPARE(map.value(QStringLiteral("Name")).toString(), emitted);
    QCOMPARE(map.value(QStringLiteral("Id")).toLongLong(), 1);
    QCOMPARE(first->data(explorerrole::Title).toString(), emitted);
    QCOMPARE(row->fileName(), emitted);
    QVERIFY(!list.duplicateNameBox());
}

void TestExplorer::selectionCountsRowsThatAreNotMade()
{
    CExplorerWidget list;
    list.resize(900, 400);
    list.show();
    for (int i = 1; i <= 500; ++i)
        list.addDocumentItem(record(i, QStringLiteral("文件%1.docx").arg(i), 2));
    list.refreshRows();
    QVERIFY(list.madeRowCount() > 0);
    QVERIFY(list.madeRowCount() < 40);
    QVERIFY(list.hasNoBusyItem());
    list.itemOf(480)->setData(explorerrole::Access, 1);
    QVERIFY(!list.hasNoBusyItem());

    QSignalSpy selected(&list, &CExplorerWidget::signal_selectchanged);
    list.findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
    QCOMPARE(selected.last().at(0).toInt(), 500);
    QPoint top;
    QList<qint64> ids;
    list.selectedIds(top, ids);
    QCOMPARE(ids.size(), 500);
    QCOMPARE(ids.first(), 1);
    QCOMPARE(ids.last(), 500);
    QCOMPARE(list.viewMode(), 1);
    QCOMPARE(list.findChild<CButtonWidget *>(QStringLiteral("choiseNum"))->title(),
        QStringLiteral("已选择500个文件"));
    QCOMPARE(list.currentItemId(), 1);
    QCOMPARE(list.currentItemType(), 0);
}

void TestExplorer::checkStateSurvivesScrollingAway()
{
    CExplorerWidget list;
    list.resize(900, 400);
    list.show();
    for (int i = 1; i <= 300; ++i)
        list.addDocumentItem(record(i, QStringLiteral("图片%1.png").arg(i), 7));
    list.refreshRows();
    QListWidgetItem *first = list.itemOf(1);
    clickCheckBox(list, first);
    QPointer<CFileInfoItemWidget> madeFirst = list.rowWidget(first);
    QVERIFY(madeFirst->isSelected());

    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    list.refreshRows();
    QVERIFY(!list.rowWidget(first));
    QVERIFY(list.rowWidget(list.itemOf(300)));
    // Check a row down there, then go back up.
    clickCheckBox(list, list.itemOf(299));
    bar->setValue(0);
    list.refreshRows();
    QVERIFY(list.rowWidget(first));
    QVERIFY(list.rowWidget(first)->isSelected());
    QVERIFY(!list.rowWidget(list.itemOf(2))->isSelected());

    QPoint top;
    QList<qint64> ids;
    list.selectedIds(top, ids);
    QCOMPARE(ids, (QList<qint64> {1, 299}));
    QCOMPARE(top, list.listWidget()->visualItemRect(first).topLeft());
}

// Scrolling a long list page by page fills the rows it scrolled away with
// the documents coming into view instead of making new ones (making and
// styling a row took some 8 ms, a 10,000-row list a minute to scroll), and
// a kept row shows nothing of its former document.
void TestExplorer::scrollingFillsKeptRowsWithTheirOwnDocument()
{
    CExplorerWidget list;
    list.resize(900, 400);
    list.show();
    for (int i = 1; i <= 2000; ++i)
        list.addDocumentItem(record(i, QStringLiteral("文件%1.docx").arg(i), i % 3 == 0 ? 0 : 2));
    list.refreshRows();
    clickCheckBox(list, list.itemOf(1));
    list.rowWidget(list.itemOf(2))->setVersion(3);
    list.rowWidget(list.itemOf(3))->setNameClicked(true);
    list.rowWidget(list.itemOf(4))->setColumnText(CFileInfoItemWidget::ControlColumn, QStringLiteral("查看"));

    QSet<QObject *> rowsSeen;
    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        list.refreshRows();
        for (int i = 0; i < list.listWidget()->count(); ++i) {
            QListWidgetItem *item = list.listWidget()->item(i);
            CFileInfoItemWidget *row = list.rowWidget(item);
            if (!row)
                continue;
            rowsSeen.insert(row);
            QCOMPARE(row->fileId(), item->data(explorerrole::Id).toLongLong());
            QCOMPARE(row->fileName(), item->data(explorerrole::Title).toString());
            QCOMPARE(row->fileType(), item->data(explorerrole::FileType).toInt());
            QCOMPARE(row->isSelected(), item->data(explorerrole::Checked).toBool());
            if (row->fileId() <= 4)
                continue; // still the row the marks were put on
            QVERIFY(!row->isNameClicked());
            QVERIFY(row->findChild<QWidget *>(QStringLiteral("versionBtn"))->isHidden());
            QVERIFY(row->findChild<QWidget *>(QStringLiteral("btnControl"))->isHidden());
        }
    }
    QVERIFY(list.rowWidget(list.itemOf(2000)));
    QVERIFY2(rowsSeen.size() < 60, qPrintable(QString::number(rowsSeen.size())));

    bar->setValue(0);
    list.refreshRows();
    QVERIFY(list.rowWidget(list.itemOf(1))->isSelected());
    QVERIFY(!list.rowWidget(list.itemOf(2))->isSelected());
    QPoint top;
    QList<qint64> ids;
    list.selectedIds(top, ids);
    QCOMPARE(ids, (QList<qint64> {1}));
}

// The row widgets are refilled for whatever comes into view; the one whose
// name is being edited stays with its document, editor and typed text
// included, and commits for it.
void TestExplorer::aRowBeingRenamedKeepsItsEditorWhileTheListScrolls()
{
    CExplorerWidget list;
    list.resize(900, 400);
    list.show();
    for (int i = 1; i <= 600; ++i)
        list.addDocumentItem(record(i, QStringLiteral("文件%1.docx").arg(i), 2));
    list.refreshRows();
    QListWidgetItem *first = list.itemOf(1);
    clickCheckBox(list, first);
    list.renameCurrentItem();
    QPointer<CFileInfoItemWidget> row = list.rowWidget(first);
    QVERIFY(row);
    auto *editor = row->findChild<CLineEdit *>(QStringLiteral("renameEditor"));
    QVERIFY(editor->isVisible());
    editor->setText(QStringLiteral("周报"));
    QScrollBar *bar = list.listWidget()->verticalScrollBar();
    for (const int value : {bar->maximum(), bar->maximum() / 2, bar->pageStep() * 3}) {
        bar->setValue(value);
        QCOMPARE(list.rowWidget(first), row.data());
        QCOMPARE(row->fileId(), 1);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("周报"));
        // Every other made row shows its own document.
        for (int i = 0; i < list.listWidget()->count(); ++i) {
            QListWidgetItem *item = list.listWidget()->item(i);
            if (CFileInfoItemWidget *shown = list.rowWidget(item))
                QCOMPARE(shown->fileId(), item->data(explorerrole::Id).toLongLong());
        }
    }
    bar->setValue(0);
    QSignalSpy finished(&list, &CExplorerWidget::signal_editingfinished);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toMap().value(QStringLiteral("Id")).toLongLong(), 1);
    QCOMPARE(first->data(explorerrole::Title).toString(), QStringLiteral("周报.docx"));
    // Renamed, the row goes with the others again.
    bar->setValue(bar->maximum());
    QVERIFY(list.rowWidget(first) != row.data() || !row);
}

// The rows are placed over their items by the list itself: they take the
// view's width when it changes, and the cells follow.
void TestExplorer::rowsCoverTheirItemsAsTheListResizes()
{
    CExplorerWidget list;
    list.resize(1000, 400);
    list.show();
    for (int i = 1; i <= 40; ++i)
        list.addDocumentItem(record(i, QStringLiteral("文件%1.docx").arg(i), 2));
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QWidget *viewport = list.listWidget()->viewport();
    for (const int width : {760, 1200}) {
        const int before = viewport->width();
        list.resize(width, 400);
        QTRY_VERIFY(viewport->width() != before);
        int rows = 0;
        for (int i = 0; i < list.listWidget()->count(); ++i) {
            QListWidgetItem *item = list.listWidget()->item(i);
            CFileInfoItemWidget *row = list.rowWidget(item);
            if (!row)
                continue;
            ++rows;
            QTRY_COMPARE(row->geometry(), list.listWidget()->visualItemRect(item));
            QCOMPARE(row->width(), viewport->width());
            QTRY_COMPARE(
                row->findChild<QWidget *>(QStringLiteral("widget_2"))->maximumWidth(), row->width() / 2 - 76);
        }
        QVERIFY(rows > 5);
    }
}

void TestExplorer::lastCheckedRowChecksTheCheckAllBox()
{
    CExplorerWidget list;
    list.resize(900, 300);
    list.show();
    for (int i = 1; i <= 3; ++i)
        list.addDocumentItem(record(i, QStringLiteral("第%1份.txt").arg(i), 6));
    auto *all = list.findChild<QCheckBox *>(QStringLiteral("checkBox"));
    QSignalSpy selected(&list, &CExplorerWidget::signal_selectchanged);
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(!all->isChecked());
        clickCheckBox(list, list.itemOf(i));
    }
    QVERIFY(all->isChecked());
    QCOMPARE(selected.last().at(0).toInt(), 3);
    clickCheckBox(list, list.itemOf(2));
    QVERIFY(!all->isChecked());
    QCOMPARE(selected.last().at(0).toInt(), 2);
}

void TestExplorer::emptyListReportsNothingSelected()
{
    CExplorerWidget list;
    list.resize(900, 300);
    list.show();
    QCOMPARE(list.currentItemId(), -1);
    QCOMPARE(list.currentItemType(), -1);
    QVERIFY(!list.currentItemWidget());
    QPoint top;
    QList<qint64> ids;
    list.selectedIds(top, ids);
    QVERIFY(ids.isEmpty());
    QCOMPARE(top, QPoint(-1, -1));

    QSignalSpy selected(&list, &CExplorerWidget::signal_selectchanged);
    auto *all = list.findChild<QCheckBox *>(QStringLiteral("checkBox"));
    all->click();
    QCOMPARE(selected.last().at(0).toInt(), 0);
    QCOMPARE(list.viewMode(), 1);
    list.onCheckStateChanged(0);
    QVERIFY(!all->isChecked());

    auto *pages = list.findChild<QStackedWidget *>(QStringLiteral("lstWgtStackedWidget"));
    list.showLoading();
    list.showEmptyPage(2);
    QCOMPARE(pages->currentIndex(), 0);
    list.hideLoading();
    list.showEmptyPage(2);
    QCOMPARE(pages->currentIndex(), 2);
}

void TestExplorer::sortButtonsResetEachOther()
{
    CExplorerWidget list;
    list.resize(900, 300);
    list.show();
    list.setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list.addDocumentItem(record(1, QStringLiteral("b"), 2));
    list.addDocumentItem(record(2, QStringLiteral("a"), 2));
    list.addDocumentItem(record(3, QStringLiteral("夹"), 0));
    auto *byDate = list.findChild<CButtonWidget *>(QStringLiteral("label_1"));
    auto *bySize = list.findChild<CButtonWidget *>(QStringLiteral("label_2"));
    QCOMPARE(bySize->maximumWidth(), 90);
    QTest::mousePress(byDate->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(list.sortKey(), 2);
    QCOMPARE(list.sortState(), 1);
    QTest::mousePress(bySize->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(byDate->sortState(), -1);
    QCOMPARE(bySize->sortState(), 0);
    // Descending by size: the biggest document first.
    QTest::mousePress(bySize->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(list.sortState(), 0);
    QCOMPARE(list.listWidget()->item(0)->data(explorerrole::Id).toLongLong(), 3);
    // The date column comes back in its last direction.
    QTest::mousePress(byDate->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
    QCOMPARE(list.sortState(), 1);
    QCOMPARE(bySize->sortState(), -1);
}

void TestExplorer::screenshotOfRowsAndOperationBar()
{
    CExplorerWidget list;
    list.resize(1100, 520);
    list.setHeaderColumns({{2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 0}}, false);
    const QStringList names {QStringLiteral("项目资料"), QStringLiteral("合同扫描件"),
        QStringLiteral("年度预算表.xlsx"), QStringLiteral("需求说明书（第三版，含附录与评审意见汇总）.docx"),
        QStringLiteral("发布会方案.pptx"), QStringLiteral("产品照片.png"), QStringLiteral("使用手册.pdf")};
    const QList<int> types {0, 0, 3, 2, 4, 7, 6};
    for (int i = 0; i < names.size(); ++i)
        list.addDocumentItem(record(i + 1, names.at(i), types.at(i)));
    list.show();
    list.refreshRows();
    auto *longName = list.rowWidget(list.itemOf(4))->findChild<QLabel *>(QStringLiteral("labelFileName"));
    QTRY_COMPARE(longName->text(),
        longName->fontMetrics().elidedText(longName->toolTip(), Qt::ElideRight, longName->width() + 3));
    QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("documents_explorer_rows")));

    clickCheckBox(list, list.itemOf(3));
    list.setOperationButtons(cloudDriveOperations());
    QCOMPARE(barContents(list).first(), QStringLiteral("下载"));
    QTRY_VERIFY(list.findChild<QPushButton *>(QStringLiteral("button_0"))->isVisible());
    QVERIFY(orvtest::saveWindowShot(&list, QStringLiteral("documents_explorer_selection")));
}

ORV_TEST_CLASS(TestExplorer);
#include "tst_explorer.moc"
