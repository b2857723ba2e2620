/*
 * Sets paths of known names and ids on a CDirNavigateWidget and compares the items it then shows
 * and the folder ids it reports through signal_showfolder. nodes() builds the path, shown() turns
 * the items into strings, and click() presses one and paints the bar, since a second click before
 * a paint is lost. The tests that click wait until the window is exposed and start the spy only
 * after the first setPath().
 */
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/cdirnavigateitemwidget.h>
#include <widgets/controls/cdirnavigatewidget.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// The id is ten times the node's place, so a reported id tells which node was meant: nodes(3) has
// 10, 20 and 30, topmost folder first.
QList<DirPathNode> nodes(int count)
{
    QList<DirPathNode> path;
    for (int i = 1; i <= count; ++i)
        path.append({QStringLiteral("文件夹%1").arg(i), i * 10});
    return path;
}

// "text:style" of every item.
QStringList shown(CDirNavigateWidget &bar)
{
    QStringList items;
    for (CDirNavigateItemWidget *item : bar.items())
        items << QStringLiteral("%1:%2").arg(item->text()).arg(item->style());
    return items;
}

// Positions count from 1. repaint() paints at once instead of waiting for the event loop, so the
// bar is ready for the next click.
void click(CDirNavigateWidget &bar, int position)
{
    QTest::mouseClick(bar.items().at(position - 1), Qt::LeftButton);
    bar.repaint();
}

} // namespace

class TestPathBar : public QObject
{
    Q_OBJECT
private slots:
    void longPathsAreShortened_data();
    void longPathsAreShortened();
    void samePathTwiceKeepsTheItems();
    void backArrowWalksUpToTheRoot();
    void currentFolderIsReportedAgainAndEllipsisIsInert();
    void secondClickBeforeThePaintIsLost();
    void longPathGoesUpOneNodeAtATime();
    void screenshotOfAPath();
};

// In the expected strings style 0 is the first item of a longer path (the back arrow), 1 the
// current folder, 2 a folder between, 3 the ellipsis and 4 a lone node with the option flag set.
// Five nodes still show in full; six and seven show the first two, the ellipsis and the last.
void TestPathBar::longPathsAreShortened_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("optionFlag");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("one node") << 1 << false << QStringList {"文件夹1:1"};
    QTest::newRow("one node as title") << 1 << true << QStringList {"文件夹1:4"};
    QTest::newRow("two nodes: back and current") << 2 << true << QStringList {"文件夹1:0", "文件夹2:1"};
    QTest::newRow("five nodes all shown")
        << 5 << false << QStringList {"文件夹1:0", "文件夹2:2", "文件夹3:2", "文件夹4:2", "文件夹5:1"};
    QTest::newRow("six nodes shortened")
        << 6 << false << QStringList {"文件夹1:0", "文件夹2:2", "...:3", "文件夹6:1"};
    QTest::newRow("seven nodes shortened")
        << 7 << false << QStringList {"文件夹1:0", "文件夹2:2", "...:3", "文件夹7:1"};
}

void TestPathBar::longPathsAreShortened()
{
    QFETCH(int, count);
    QFETCH(bool, optionFlag);
    QFETCH(QStringList, items);
    CDirNavigateWidget bar;
    bar.setOptionFlag(optionFlag);
    bar.setPath(nodes(count));
    QCOMPARE(shown(bar), items);
    // The ellipsis has the id of the first node it hides: of the ids 10 to 60 it stands for 30, 40
    // and 50.
    if (count == 6)
        QCOMPARE(bar.items().at(2)->folderId(), 30);
}

void TestPathBar::samePathTwiceKeepsTheItems()
{
    CDirNavigateWidget bar;
    bar.setPath(nodes(3));
    const QList<CDirNavigateItemWidget *> first = bar.items();
    bar.setPath(nodes(3));
    QCOMPARE(bar.items(), first);
    bar.setPath(nodes(2));
    QVERIFY(bar.items() != first);
}

void TestPathBar::backArrowWalksUpToTheRoot()
{
    CDirNavigateWidget bar;
    bar.resize(600, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setRootId(10);
    bar.setRootName(QStringLiteral("我的云盘"));
    bar.setPath({{QStringLiteral("我的云盘"), 10}, {QStringLiteral("B"), 20}, {QStringLiteral("C"), 30}});
    QSignalSpy folder(&bar, &CDirNavigateWidget::signal_showfolder);

    click(bar, 1);
    // The arrow stands on the root's item but leads to the parent of the current folder: from C
    // (30) to B (20), not to 10.
    QCOMPARE(folder.last().at(0).toLongLong(), 20);
    QCOMPARE(shown(bar), (QStringList {"我的云盘:0", "B:1"}));
    // Two items show, but path() leaves out the root set by setRootId(); storedPath() includes it.
    QCOMPARE(bar.path().size(), 1);
    QCOMPARE(bar.path().first().name, QStringLiteral("B"));

    click(bar, 1);
    QCOMPARE(folder.last().at(0).toLongLong(), 10);
    QCOMPARE(shown(bar), QStringList {"我的云盘:1"});
    QCOMPARE(bar.storedPath(), (QList<DirPathNode> {{QStringLiteral("我的云盘"), 10}}));

    // A lone item does nothing.
    click(bar, 1);
    QCOMPARE(folder.count(), 2);
}

void TestPathBar::currentFolderIsReportedAgainAndEllipsisIsInert()
{
    CDirNavigateWidget bar;
    bar.resize(600, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setPath(nodes(7));
    QSignalSpy folder(&bar, &CDirNavigateWidget::signal_showfolder);
    click(bar, 3);
    QCOMPARE(folder.count(), 0);
    click(bar, 4);
    // The current folder is not clickable in a shortened path.
    QCOMPARE(folder.count(), 0);

    bar.setPath(nodes(3));
    // In a path shown in full the current folder reports itself and the three items stay; the
    // click on the middle one below cuts the path after it.
    click(bar, 3);
    QCOMPARE(folder.count(), 1);
    QCOMPARE(folder.last().at(0).toLongLong(), 30);
    QCOMPARE(bar.items().size(), 3);
    click(bar, 2);
    QCOMPARE(folder.last().at(0).toLongLong(), 20);
    QCOMPARE(shown(bar), (QStringList {"文件夹1:0", "文件夹2:1"}));
}

void TestPathBar::secondClickBeforeThePaintIsLost()
{
    CDirNavigateWidget bar;
    bar.resize(600, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setPath(nodes(4));
    QSignalSpy folder(&bar, &CDirNavigateWidget::signal_showfolder);
    // Clicked without click(), which would paint in between. The first click reports the third
    // node, 30, and the second reports nothing.
    QTest::mouseClick(bar.items().at(2), Qt::LeftButton);
    QTest::mouseClick(bar.items().at(1), Qt::LeftButton);
    bar.repaint();
    QCOMPARE(folder.count(), 1);
    QCOMPARE(folder.last().at(0).toLongLong(), 30);
}

void TestPathBar::longPathGoesUpOneNodeAtATime()
{
    CDirNavigateWidget bar;
    bar.resize(800, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setPath(nodes(7));
    QSignalSpy folder(&bar, &CDirNavigateWidget::signal_showfolder);
    // The arrow reaches 60 although that folder is hidden behind the ellipsis. At six nodes the
    // path is still shortened; at five the hidden folders return as items.
    click(bar, 1);
    QCOMPARE(folder.last().at(0).toLongLong(), 60);
    QCOMPARE(shown(bar), (QStringList {"文件夹1:0", "文件夹2:2", "...:3", "文件夹6:1"}));
    click(bar, 1);
    QCOMPARE(folder.last().at(0).toLongLong(), 50);
    QCOMPARE(shown(bar), (QStringList {"文件夹1:0", "文件夹2:2", "文件夹3:2", "文件夹4:2", "文件夹5:1"}));
    click(bar, 1);
    QCOMPARE(folder.last().at(0).toLongLong(), 40);
    QCOMPARE(shown(bar), (QStringList {"文件夹1:0", "文件夹2:2", "文件夹3:2", "文件夹4:1"}));
}

void TestPathBar::screenshotOfAPath()
{
    CDirNavigateWidget bar;
    bar.setBackgroundStyle(QStringLiteral("background-color:#ffffff;"));
    bar.resize(700, 40);
    bar.setPath({{QStringLiteral("我的云盘"), 1}, {QStringLiteral("工作资料"), 8000001},
        {QStringLiteral("二〇二六年度项目"), 8100010}, {QStringLiteral("合同与报价"), 8100011}});
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(orvtest::saveWindowShot(&bar, QStringLiteral("documents_path_bar")));
}

ORV_TEST_CLASS(TestPathBar);
#include "tst_pathbar.moc"
