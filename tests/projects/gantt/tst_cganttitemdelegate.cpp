// Bars painted into an image and the bar tooltips: colours from the row (no
// colour roles paint black), a selected bar's 2-pixel outline, types that
// paint nothing, the arrow depth of a bar without an end, and the tooltip
// texts of tasks and groups.
#include <projects/gantt/cganttitemdelegate.h>
#include <projects/gantt/ganttmodel.h>
#include <support/testregistry.h>

#include <KGantt/KGanttStyleOptionGanttItem>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

namespace {

const QRectF kBar(20, 20, 120, 30);

// Paints one item of the given type and colour into a white image.
QImage paintBar(int type, const QColor &colour, bool withColour, bool selected = false,
    KGantt::StyleOptionGanttItem::Position position = KGantt::StyleOptionGanttItem::Hidden,
    const QString &text = {})
{
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(type, KGantt::ItemTypeRole);
    if (withColour)
        gantt::setBarColour(item, colour);
    model.appendRow(item);
    KGantt::StyleOptionGanttItem opt;
    opt.itemRect = kBar;
    opt.boundingRect = kBar.adjusted(0, 0, 80, 0);
    opt.displayPosition = position;
    opt.text = text;
    opt.state = selected ? QStyle::State_Selected : QStyle::State_None;
    QImage image(200, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CGanttItemDelegate delegate;
    delegate.paintGanttItem(&painter, opt, model.index(0, 0));
    return image;
}

int nonWhitePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    }
    return count;
}

QString tipOf(const QMap<int, QVariant> &roles)
{
    QStandardItemModel model;
    auto *item = new QStandardItem;
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        item->setData(it.value(), it.key());
    model.appendRow(item);
    return CGanttItemDelegate().toolTip(model.index(0, 0));
}

} // namespace

class TestGanttItemDelegate : public QObject
{
    Q_OBJECT
private slots:
    void barTakesRowColour_data();
    void barTakesRowColour();
    void selectedBarHasTwoPixelOutline();
    void otherTypesPaintNothing_data();
    void otherTypesPaintNothing();
    void arrowDepth_data();
    void arrowDepth();
    void toolTips_data();
    void toolTips();
};

void TestGanttItemDelegate::barTakesRowColour_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withColour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("task bar, orange") << int(KGantt::TypeTask) << true << QColor(249, 171, 82);
    QTest::newRow("open end, blue") << gantt::TypeUserTask << true << QColor(64, 156, 242);
    QTest::newRow("no colour roles: black") << int(KGantt::TypeTask) << false << QColor(Qt::black);
}

void TestGanttItemDelegate::barTakesRowColour()
{
    QFETCH(int, type);
    QFETCH(bool, withColour);
    QFETCH(QColor, expected);
    const QImage image = paintBar(type, expected, withColour);
    // Inside the bar, away from its outline and the completion fill.
    QCOMPARE(QColor(image.pixel(30, 28)), expected);
}

void TestGanttItemDelegate::selectedBarHasTwoPixelOutline()
{
    const QColor colour(64, 156, 242);
    const QImage plain = paintBar(KGantt::TypeTask, colour, true, false);
    const QImage selected = paintBar(KGantt::TypeTask, colour, true, true);
    // The outline is the fill's colour: the wider pen grows the painted bar
    // (20 px high) by at least a row along its width and a column along its
    // height, and at most by one of each on every side.
    const int grown = nonWhitePixels(selected) - nonWhitePixels(plain);
    QVERIFY2(grown >= 120 + 20 && grown <= 2 * (120 + 20) + 8, qPrintable(QString::number(grown)));
}

void TestGanttItemDelegate::otherTypesPaintNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("TypeNone") << 0;
    QTest::newRow("TypeMulti") << 4;
    QTest::newRow("TypeUser") << 1000;
}

void TestGanttItemDelegate::otherTypesPaintNothing()
{
    QFETCH(int, type);
    const QImage image = paintBar(type, Qt::red, true, true, KGantt::StyleOptionGanttItem::Right, "标签");
    QCOMPARE(nonWhitePixels(image), 0);
    // The same label on a task bar does show.
    QVERIFY(nonWhitePixels(
                paintBar(KGantt::TypeTask, Qt::red, true, false, KGantt::StyleOptionGanttItem::Right, "标签"))
        > 0);
}

void TestGanttItemDelegate::arrowDepth_data()
{
    QTest::addColumn<qreal>("height");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("depth");
    QTest::newRow("wide bar: its height") << 20.0 << 120.0 << 20.0;
    QTest::newRow("narrow bar: half its width") << 20.0 << 30.0 << 15.0;
}

void TestGanttItemDelegate::arrowDepth()
{
    QFETCH(qreal, height);
    QFETCH(qreal, width);
    QFETCH(qreal, depth);
    QCOMPARE(CGanttItemDelegate::arrowDepth(height, width), depth);
    // The point: the bar's right end is painted only at its middle row.
    const QImage image = paintBar(gantt::TypeUserTask, QColor(249, 171, 82), true);
    const int right = int(kBar.right()) - 1;
    QVERIFY(QColor(image.pixel(right, 35)) != Qt::white);
    QCOMPARE(QColor(image.pixel(right, 27)), QColor(Qt::white));
}

void TestGanttItemDelegate::toolTips_data()
{
    QTest::addColumn<QVariantMap>("roles");
    QTest::addColumn<QString>("tip");
    const QDateTime start(QDate(2026, 3, 4), QTime(0, 0));
    const QDateTime end(QDate(2026, 3, 12), QTime(0, 0));
    auto roles = [](std::initializer_list<std::pair<int, QVariant>> list) {
        QVariantMap map;
        for (const auto &entry : list)
            map.insert(QString::number(entry.first), entry.second);
        return map;
    };
    QTest::newRow("task") << roles({{KGantt::ItemTypeRole, 2}, {gantt::TipTitleRole, "原型"},
        {gantt::TaskCountRole, -1}, {KGantt::StartTimeRole, start}, {gantt::OwnEndDateRole, end}})
                          << " 原型 \n 开始时间 2026-03-04\n 结束时间 2026-03-12";
    QTest::newRow("task without end") << roles({{KGantt::ItemTypeRole, 1002}, {gantt::TipTitleRole, "评审"},
        {gantt::TaskCountRole, -1}, {KGantt::StartTimeRole, start}})
                                      << " 评审 \n 开始时间 2026-03-04\n 结束时间 --:--";
    QTest::newRow("task without start") << roles({{KGantt::ItemTypeRole, 2}, {gantt::TipTitleRole, "评审"},
        {gantt::TaskCountRole, -1}, {gantt::OwnEndDateRole, end}})
                                        << " 评审 \n 开始时间 --:--\n 结束时间 2026-03-12";
    QTest::newRow("group") << roles({{KGantt::ItemTypeRole, 2}, {gantt::TipTitleRole, "第一阶段"},
        {gantt::TaskCountRole, 5}, {gantt::DoneCountRole, 2}})
                           << " 第一阶段 \n 任务总数 5\n 未完成   3\n 已完成   2";
    QTest::newRow("ready text, even empty")
        << roles({{Qt::ToolTipRole, QString("")}, {gantt::TaskCountRole, 5}}) << "";
}

void TestGanttItemDelegate::toolTips()
{
    QFETCH(QVariantMap, roles);
    QFETCH(QString, tip);
    QMap<int, QVariant> byRole;
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        byRole.insert(it.key().toInt(), it.value());
    QCOMPARE(tipOf(byRole), tip);
}

ORV_TEST_CLASS(TestGanttItemDelegate, "gui");
#include "tst_cganttitemdelegate.moc"
