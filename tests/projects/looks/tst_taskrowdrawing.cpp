// The shared drawing of a task row, painted into an image as the rows paint
// it: where its parts lie in each shape, the colours a person sees for each
// state, the tool tips of the parts and the cut of a long title.
#include <projects/looks/taskrowdrawing.h>

#include <support/testregistry.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

using taskrow::Hover;
using taskrow::Shape;

// Checks the taskrow functions for three row shapes, partly by comparing what they return and
// partly by sampling pixels of a painted image. The link between the two is the size: drawn()
// paints a row at the image's origin, and places() is asked with that same size, so its rectangles
// are also pixel positions in the image. Expected values come from data tables, one run per row.
// Declaring Shape and Hover as metatypes is what lets those tables hold them and QFETCH read them
// back.
Q_DECLARE_METATYPE(taskrow::Shape)
Q_DECLARE_METATYPE(taskrow::Hover)

namespace {

// Shared by the painted images and the places() calls; with two different heights the sampled
// points could miss the parts they are meant to hit.
constexpr int kHeight = 72;

QImage drawn(Shape shape, int width, const taskrow::Shown &shown, Hover hover)
{
    QImage image(width, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::magenta); // whatever the drawing leaves shows
    QPainter painter(&image);
    taskrow::paint(painter, shape, image.rect(), shown, hover);
    return image;
}

// Card and HomeRow come in two widths each, so a layout that holds only when there is plenty of
// room, or only when there is little, fails.
void addShapes()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("width");
    QTest::newRow("card, narrow") << Shape::Card << 300;
    QTest::newRow("card, wide") << Shape::Card << 600;
    QTest::newRow("table line") << Shape::TableRow << 800;
    QTest::newRow("home line") << Shape::HomeRow << 760;
    QTest::newRow("home line, wide") << Shape::HomeRow << 1400;
}

} // namespace

class TestTaskRowDrawing : public QObject
{
    Q_OBJECT

private slots:
    void partsLieInsideTheRowApart_data();
    void partsLieInsideTheRowApart();
    void coloursOfEachState_data();
    void coloursOfEachState();
    void hoverColours_data();
    void hoverColours();
    void toolTipsOfTheParts_data();
    void toolTipsOfTheParts();
    void aLongTitleIsCutToItsPlace();
    void theStatusIconShowsTheState_data();
    void theStatusIconShowsTheState();
};

void TestTaskRowDrawing::partsLieInsideTheRowApart_data()
{
    addShapes();
}

void TestTaskRowDrawing::partsLieInsideTheRowApart()
{
    QFETCH(Shape, shape);
    QFETCH(int, width);
    const QRect row(0, 0, width, kHeight);
    const taskrow::Places p = taskrow::places(shape, row.size());
    QCOMPARE(p.stripe.left(), 0);
    QCOMPARE(p.stripe.width(), 4);
    QVERIFY(!p.body.intersects(p.stripe));
    const QList<QRect> parts {p.statusIcon, p.title, p.badge, p.avatar, p.name};
    for (int i = 0; i < parts.size(); ++i) {
        // Emptiness is checked on its own because a null rectangle intersects nothing and would
        // pass the pairwise test below. The index in the message tells which part failed, 0 being
        // the status icon and 4 the name.
        QVERIFY2(!parts.at(i).isEmpty(), qPrintable(QString::number(i)));
        QVERIFY2(row.contains(parts.at(i)), qPrintable(QString::number(i)));
        QVERIFY2(p.body.contains(parts.at(i)), qPrintable(QString::number(i)));
        // Starting at i + 1 tests each pair once and never a part against itself: five parts give
        // ten pairs.
        for (int j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts.at(i).intersects(parts.at(j)), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
    // Left to right: icon, title; the avatar before the name.
    QVERIFY(p.statusIcon.right() < p.title.left());
    QVERIFY(p.avatar.right() < p.name.left());
    QCOMPARE(p.badge.size(), QSize(88, 24));
    QCOMPARE(p.avatar.size(), QSize(24, 24));
    // The title takes what a wider row adds.
    const taskrow::Places wider = taskrow::places(shape, QSize(width + 100, kHeight));
    // From 300 to 400 pixels, for example, the title must gain exactly 100, which leaves nothing
    // of the added width for the other parts or the gaps.
    QCOMPARE(wider.title.width(), p.title.width() + 100);
}

void TestTaskRowDrawing::coloursOfEachState_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QString>("stripe");
    QTest::addColumn<QColor>("stripeColour");
    QTest::addColumn<QString>("badge"); // empty: no badge
    QTest::addColumn<QColor>("badgeColour");
    const QColor white(Qt::white);
    const QColor blue(68, 158, 242);
    const QColor grey(204, 204, 204);
    const QColor red(255, 116, 116);
    QTest::newRow("card, idle, due") << Shape::Card << "normal" << white << "normal" << blue;
    QTest::newRow("card, normal, finished")
        << Shape::Card << "general" << QColor(255, 175, 56) << "finished" << grey;
    QTest::newRow("card, urgent, overdue")
        << Shape::Card << "exigence" << QColor(255, 79, 62) << "outTime" << red;
    // An empty badge name makes the test hide the badge, so the expected badge colour is the white
    // of the row itself, sampled at the spot where a badge would lie.
    QTest::newRow("card, no date") << Shape::Card << "normal" << white << "" << white;
    QTest::newRow("table line, urgent")
        << Shape::TableRow << "exigence" << QColor(255, 79, 62) << "outTime" << red;
    // The home line's idle stripe lets the row's white through.
    QTest::newRow("home line, idle") << Shape::HomeRow << "normal" << white << "normal" << blue;
    QTest::newRow("home line, normal, no date")
        << Shape::HomeRow << "general" << QColor(255, 175, 56) << "" << white;
}

void TestTaskRowDrawing::coloursOfEachState()
{
    QFETCH(Shape, shape);
    QFETCH(QString, stripe);
    QFETCH(QColor, stripeColour);
    QFETCH(QString, badge);
    QFETCH(QColor, badgeColour);
    taskrow::Shown shown;
    shown.title = QStringLiteral("整理需求文档");
    shown.stripe = stripe;
    shown.badgeShown = !badge.isEmpty();
    shown.badgeStatus = badge;
    const QImage image = drawn(shape, 700, shown, Hover::None);
    const taskrow::Places p = taskrow::places(shape, image.size());
    QCOMPARE(image.pixelColor(p.stripe.center()), stripeColour);
    // The badge's ground, away from its centred text and rounded corners.
    QCOMPARE(image.pixelColor(p.badge.left() + 4, p.badge.center().y()), badgeColour);
    // A point near the body's top right corner. The image starts out magenta, so white here means
    // that the drawing really filled the body.
    QCOMPARE(image.pixelColor(p.body.right() - 1, p.body.top() + 2), QColor(Qt::white));
}

void TestTaskRowDrawing::hoverColours_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("struck");
    QTest::addColumn<Hover>("hover");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("ground"); // the title's ground, or the home line's body
    const QColor open(0x66, 0x66, 0x66);
    const QColor done(0x99, 0x99, 0x99);
    const QColor pale(0xf8, 0xf8, 0xf8);
    const QColor white(Qt::white);
    QTest::newRow("card, open") << Shape::Card << false << Hover::None << open << white;
    QTest::newRow("card, open, pointer over")
        << Shape::Card << false << Hover::Body << QColor(0x73, 0xbb, 0xff) << pale;
    // Finished wins over the pointer: the title keeps its grey, and on a card the ground stays
    // white too. The finished home line below differs, as its ground still turns pale.
    QTest::newRow("card, finished, pointer over") << Shape::Card << true << Hover::Body << done << white;
    QTest::newRow("table line, pointer over")
        << Shape::TableRow << false << Hover::Body << QColor(0x73, 0xbb, 0xff) << pale;
    QTest::newRow("home line, open") << Shape::HomeRow << false << Hover::None << open << white;
    QTest::newRow("home line, pointer on the body") << Shape::HomeRow << false << Hover::Body << open << pale;
    // Only the home line tells the title from the rest of the body. Hover::Body changes just its
    // ground, while Hover::Title colours the text as well; a card already colours its title for
    // Hover::Body.
    QTest::newRow("home line, pointer on the title")
        << Shape::HomeRow << false << Hover::Title << QColor(0x40, 0x9c, 0xf2) << pale;
    QTest::newRow("home line, finished, pointer on the title")
        << Shape::HomeRow << true << Hover::Title << done << pale;
}

void TestTaskRowDrawing::hoverColours()
{
    QFETCH(Shape, shape);
    QFETCH(bool, struck);
    QFETCH(Hover, hover);
    QFETCH(QColor, title);
    QFETCH(QColor, ground);
    // The text colour is asked from the function, because smoothed glyph edges blend with the
    // ground and give no dependable pixel to compare. Only the ground is sampled from the image.
    QCOMPARE(taskrow::titleColour(shape, struck, hover), title);
    taskrow::Shown shown;
    shown.title = QStringLiteral("任务");
    shown.struck = struck;
    const QImage image = drawn(shape, 700, shown, hover);
    const taskrow::Places p = taskrow::places(shape, image.size());
    // The title's far end holds no text of a short title.
    QCOMPARE(image.pixelColor(p.title.right() - 1, p.title.top() + 1), ground);
}

void TestTaskRowDrawing::toolTipsOfTheParts_data()
{
    addShapes();
}

void TestTaskRowDrawing::toolTipsOfTheParts()
{
    QFETCH(Shape, shape);
    QFETCH(int, width);
    const QSize size(width, kHeight);
    // badgeShown is left at its initial value, and the badge's tip is expected below, so this test
    // relies on a new Shown having its badge shown.
    taskrow::Shown shown;
    shown.title = QStringLiteral("<b>x</b> 网关远程配置界面");
    shown.badgeToolTip = QStringLiteral("当前任务已超出截止时间");
    shown.nameToolTip = QStringLiteral("王芳");
    const taskrow::Places p = taskrow::places(shape, size);
    // The tip must equal the title character for character, with the markup neither removed nor
    // escaped.
    QCOMPARE(taskrow::toolTipAt(shape, size, shown, p.title.center()), shown.title);
    QCOMPARE(taskrow::toolTipAt(shape, size, shown, p.badge.center()), shown.badgeToolTip);
    QCOMPARE(taskrow::toolTipAt(shape, size, shown, p.name.center()), shown.nameToolTip);
    QVERIFY(taskrow::toolTipAt(shape, size, shown, p.statusIcon.center()).isEmpty());
    QVERIFY(taskrow::toolTipAt(shape, size, shown, p.stripe.center()).isEmpty());
    // A hidden badge has no tip.
    shown.badgeShown = false;
    QVERIFY(taskrow::toolTipAt(shape, size, shown, p.badge.center()).isEmpty());
}

void TestTaskRowDrawing::aLongTitleIsCutToItsPlace()
{
    // One wide character repeated, so that the text overflows at 600 pixels and the cut length
    // depends on the room alone.
    const QString whole = QString(200, QChar(0x8bbe)); // 200 characters
    const QString shortTitle = QStringLiteral("准备季度汇报材料");
    for (const Shape shape : {Shape::Card, Shape::TableRow, Shape::HomeRow}) {
        const QString cut = taskrow::titleText(shape, QSize(600, kHeight), whole);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(cut.size() < whole.size());
        // The cut has to follow the row's width: 300 more pixels must let more characters through,
        // which a fixed character limit would not do.
        QVERIFY(taskrow::titleText(shape, QSize(900, kHeight), whole).size() > cut.size());
        QCOMPARE(taskrow::titleText(shape, QSize(600, kHeight), shortTitle), shortTitle);
    }
}

void TestTaskRowDrawing::theStatusIconShowsTheState_data()
{
    addShapes();
}

// The open and the finished pictures are drawn in the icon's place, and
// differ.
void TestTaskRowDrawing::theStatusIconShowsTheState()
{
    QFETCH(Shape, shape);
    QFETCH(int, width);
    taskrow::Shown shown;
    const QImage open = drawn(shape, width, shown, Hover::None);
    shown.struck = true;
    const QImage done = drawn(shape, width, shown, Hover::None);
    const QRect icon = taskrow::places(shape, open.size()).statusIcon;
    const QImage openIcon = open.copy(icon);
    // QImage comparison also looks at size and format. The plain white image copies both from the
    // icon's cut-out, so that an inequality below comes from the pixels and not from a mismatch of
    // the images.
    QImage ground(icon.size(), open.format());
    ground.fill(Qt::white);
    QVERIFY(openIcon != ground);
    QVERIFY(done.copy(icon) != ground);
    QVERIFY(done.copy(icon) != openIcon);
}

ORV_TEST_CLASS(TestTaskRowDrawing, "gui");

#include "tst_taskrowdrawing.moc"
