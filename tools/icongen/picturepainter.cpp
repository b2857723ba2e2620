/*
 * Builds the table from picture names to painting functions for the speech bubbles, the waste bin
 * and the tutorial pages. The table holds bare function pointers, which carry no data, so
 * templates turn a bubble's side or a page's number into a function of its own. A tutorial page is
 * painted back to front: a mock main window and a dark veil in 1200 x 800 units under a scaled
 * painter, then, with the scaling undone, the callout and buttons in picture pixels. The page
 * texts here and the button boxes of tutorialhotspots.h share one page index, so both must keep
 * the same order.
 */
#include "picturepainter.h"

#include <app/guide/tutorialhotspots.h>

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

const QColor kAccent(QStringLiteral("#409cf2"));

// Sizes are in pixels, not points, so the text does not change with the screen resolution of the
// build machine. Qt refuses a pixel size of zero or less.
QFont uiFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// ------------------------------------------------------------------ bubbles

// A white rounded box with a thin border and a small arrow at the middle of
// one edge (0 left, 1 top, 2 right, 3 bottom).
void paintBubble(QPainter &p, const QRectF &r, const QColor &border, int side)
{
    constexpr qreal arrow = 10;
    // The inset of 1 keeps the outer half of the border inside the picture.
    QRectF box = r.adjusted(1, 1, -1, -1);
    QPolygonF tip;
    // Taken before the box shrinks. Each case uses just the coordinate along its own edge, which
    // the shrinking leaves alone.
    const QPointF c = box.center();
    switch (side) {
    case 0:
        // The body gives up 10 pixels for the arrow, whose base then lies on the moved edge. In a
        // 100 x 60 picture the body's left goes from 1 to 11 and the tip sits at (1, 30).
        box.setLeft(box.left() + arrow);
        tip << QPointF(box.left(), c.y() - arrow) << QPointF(r.left() + 1, c.y())
            << QPointF(box.left(), c.y() + arrow);
        break;
    case 1:
        box.setTop(box.top() + arrow);
        tip << QPointF(c.x() - arrow, box.top()) << QPointF(c.x(), r.top() + 1)
            << QPointF(c.x() + arrow, box.top());
        break;
    case 2:
        box.setRight(box.right() - arrow);
        tip << QPointF(box.right(), c.y() - arrow) << QPointF(r.right() - 1, c.y())
            << QPointF(box.right(), c.y() + arrow);
        break;
    default:
        box.setBottom(box.bottom() - arrow);
        tip << QPointF(c.x() - arrow, box.bottom()) << QPointF(c.x(), r.bottom() - 1)
            << QPointF(c.x() + arrow, box.bottom());
        break;
    }
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    QPainterPath arrowPath;
    arrowPath.addPolygon(tip);
    arrowPath.closeSubpath();
    // Joining the two outlines removes the line where they meet, so the border runs round the
    // arrow without crossing its base.
    path = path.united(arrowPath);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

template <int Side>
void bubble(QPainter &p, const QRectF &r, const QColor &c)
{
    paintBubble(p, r, c, Side);
}

// ----------------------------------------------------------------- tutorial

struct PageText
{
    // Both texts are UTF-8 bytes and go through QString::fromUtf8 where they are drawn.
    const char *title;
    const char *body;
    QRectF spotlight; // in 1200 x 800 units; empty: none
};

// Entry 0 is the page named "tutorial-1". An entry too many does not compile, but one too few
// does: the last page would then have null texts and no spotlight.
const PageText kPages[tutorial::kPageCount] = {
    {"欢迎使用 Lumora协作", "三步了解项目、文档与团队，或直接开始体验", {}},
    {"导航栏", "项目、云盘、通讯录、公司与应用都在左侧，点一下即可切换", {0, 70, 168, 560}},
    {"新建项目", "在项目页点击“新建”，填写名称、成员与起止时间", {190, 300, 520, 120}},
    {"常用工具", "右上角是搜索、文件助手、通知中心与系统设置", {840, 18, 350, 42}},
    {"任务看板", "把任务拖到另一个任务组，进度随之更新", {200, 430, 520, 140}},
    {"甘特图", "点击进度条所在行查看计划，拖动进度条调整任务进度", {350, 180, 826, 70}},
    {"云盘", "上传、下载与分享文件，文件夹可以直接发给同事", {160, 230, 300, 70}},
    {"文档协作", "多人同时编辑同一份文档，历史版本随时可查", {560, 300, 380, 220}},
    {"通讯录", "找到同事，发起单聊、群聊或语音通话", {160, 270, 300, 60}},
    {"公司", "组织架构、成员、审批与统计都在公司页", {560, 560, 360, 110}},
    {"准备就绪", "教程到此结束，随时可以从主菜单再次打开", {}},
};

void drawButton(QPainter &p, const tutorial::Box &box, const QString &text, bool primary)
{
    // A box of zero width means that the page has no such button.
    if (box.w == 0)
        return;
    const QRectF r(box.x, box.y, box.w, box.h);
    p.setPen(primary ? Qt::NoPen : QPen(Qt::white, 2));
    p.setBrush(primary ? kAccent : QColor(255, 255, 255, 30));
    // The corner radius is 8 at most, and half the height on buttons lower than 16 pixels.
    p.drawRoundedRect(r, qMin(r.height() / 2, 8.0), qMin(r.height() / 2, 8.0));
    // Text is drawn with the pen, which a primary button has just turned off.
    p.setPen(Qt::white);
    // The text takes 42% of the height, within 10 to 22 pixels: a button 40 high gets 16, one 60
    // high gets 22 instead of 25.
    p.setFont(uiFont(qBound(10, int(r.height() * 0.42), 22), true));
    p.drawText(r, Qt::AlignCenter, text);
}

// The main window in broad strokes, in 1200 x 800 units.
void drawMainWindow(QPainter &p)
{
    p.fillRect(QRectF(0, 0, 1200, 800), QColor(248, 248, 248));
    p.fillRect(QRectF(0, 0, 1200, 70), Qt::white);
    p.fillRect(QRectF(0, 0, 168, 800), QColor(58, 58, 63));
    // Must follow the dark sidebar, whose top 70 units it paints over to complete the white title
    // bar.
    p.fillRect(QRectF(0, 0, 168, 70), Qt::white);
    p.setPen(kAccent);
    p.setFont(uiFont(22, true));
    p.drawText(QRectF(18, 0, 150, 70), Qt::AlignVCenter, QStringLiteral("Lumora协作"));
    p.setPen(QColor(170, 170, 170));
    p.setFont(uiFont(15));
    const char *entries[] = {"首页", "项目", "云盘", "通讯录", "公司", "应用", "后台"};
    for (int i = 0; i < 7; ++i) {
        // Row i starts at y = 100 + 52 * i, so the marked entry covers 152 to 196. The fill comes
        // before the text, which would otherwise be hidden.
        if (i == 1)
            p.fillRect(QRectF(0, 100 + i * 52, 168, 44), QColor(92, 92, 97));
        p.drawText(QRectF(60, 100 + i * 52, 100, 44), Qt::AlignVCenter, QString::fromUtf8(entries[i]));
        p.setBrush(QColor(170, 170, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(38, 122 + i * 52), 7, 7);
        // The dot needed the pen off; the next entry's text needs it on again.
        p.setPen(QColor(170, 170, 170));
    }
    // Title-bar tools.
    p.setPen(QColor(200, 200, 200));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(560, 22, 300, 28), 14, 14);
    p.setBrush(QColor(144, 147, 153));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(900 + i * 45, 36), 7, 7);
    // Cards of a project page and a board.
    p.setFont(uiFont(15));
    for (int i = 0; i < 3; ++i) {
        const QRectF card(200 + i * 330, 100, 300, 170);
        p.setPen(QColor(230, 230, 230));
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, 6, 6);
        p.fillRect(QRectF(card.x(), card.y(), card.width(), 6), kAccent.lighter(110 + i * 20));
        p.setPen(QColor(60, 60, 60));
        p.drawText(card.adjusted(20, 24, -20, 0),
            QString::fromUtf8(i == 0 ? "新品发布"
                    : i == 1         ? "渠道拓展"
                                     : "年度预算"));
        p.setPen(QColor(150, 150, 150));
        p.drawText(card.adjusted(20, 60, -20, 0), QStringLiteral("进行中 · 12 个任务"));
        p.fillRect(QRectF(card.x() + 20, card.bottom() - 40, 260, 8), QColor(235, 235, 235));
        // The filled parts are 80, 140 and 200 units long on a track of 260.
        p.fillRect(QRectF(card.x() + 20, card.bottom() - 40, 80 + i * 60, 8), kAccent);
    }
    for (int row = 0; row < 6; ++row) {
        const QRectF line(200, 300 + row * 70, 960, 56);
        p.setPen(QColor(235, 235, 235));
        p.setBrush(Qt::white);
        p.drawRect(line);
        // The bars move right by 40 a row and take three lengths in turn. The last one starts at
        // 760 and ends at 1100, within the row's right edge of 1160. The colour is kAccent with
        // some transparency.
        p.fillRect(QRectF(line.x() + 360 + row * 40, line.y() + 18, 220 + (row % 3) * 60, 20),
            QColor(64, 156, 242, 140));
        p.setPen(QColor(90, 90, 90));
        p.drawText(line.adjusted(20, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("任务 %1").arg(row + 1));
    }
}

void drawVeil(QPainter &p, const QRectF &spotlight)
{
    QPainterPath veil;
    veil.addRect(0, 0, 1200, 800);
    if (!spotlight.isEmpty()) {
        QPainterPath hole;
        hole.addRoundedRect(spotlight.adjusted(-6, -6, 6, 6), 8, 8);
        // Cutting the hole out of the veil leaves the spotlight at full brightness. With an empty
        // spotlight the veil covers the whole window.
        veil = veil.subtracted(hole);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawPath(veil);
    if (!spotlight.isEmpty()) {
        p.setPen(QPen(QColor(255, 213, 79), 3, Qt::DashLine));
        // Without this the ring would be filled with the veil's dark brush and cover the spotlight
        // again.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(spotlight.adjusted(-6, -6, 6, 6), 8, 8);
    }
}

// The explanation above (or below) the page's next button, in picture pixels.
void drawCallout(QPainter &p, const QRectF &picture, const QRectF &anchor, const PageText &text)
{
    const qreal scale = picture.width() / 1200.0;
    const QSizeF size(380 * scale, 110 * scale);
    // Centred on the anchor, then pushed inwards to stay 10 pixels from the picture's sides.
    qreal x = qBound(
        picture.left() + 10, anchor.center().x() - size.width() / 2, picture.right() - size.width() - 10);
    qreal y = anchor.top() - size.height() - 18 * scale;
    // At 1200 wide the box and its gap need 110 + 18 = 128 pixels, so an anchor whose top is above
    // y = 138 gets the callout below it.
    if (y < picture.top() + 10)
        y = anchor.bottom() + 18 * scale;
    const QRectF box(QPointF(x, y), size);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 8, 8);
    p.setPen(kAccent);
    p.setFont(uiFont(int(22 * scale), true));
    p.drawText(box.adjusted(18 * scale, 14 * scale, -18 * scale, 0), Qt::AlignLeft | Qt::AlignTop,
        QString::fromUtf8(text.title));
    p.setPen(QColor(96, 98, 102));
    p.setFont(uiFont(int(16 * scale)));
    p.drawText(box.adjusted(18 * scale, 50 * scale, -18 * scale, -8 * scale),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(text.body));
}

// Card and hotspot positions count from (0, 0), so the picture must start there. The circles, the
// button and the cross use the hotspot boxes as they are; the card's texts and the labels follow
// the picture's width.
void drawWelcome(QPainter &p, const QRectF &picture, const tutorial::ModeSpots &spots)
{
    const qreal scale = picture.width() / 1200.0;
    const QRectF card(
        picture.width() * 0.08, picture.height() * 0.12, picture.width() * 0.84, picture.height() * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 10, 10);
    p.setPen(QColor(48, 49, 51));
    p.setFont(uiFont(int(36 * scale), true));
    p.drawText(QRectF(card.x(), card.y() + 40 * scale, card.width(), 60 * scale), Qt::AlignCenter,
        QString::fromUtf8(kPages[0].title));
    p.setPen(QColor(144, 147, 153));
    p.setFont(uiFont(int(18 * scale)));
    p.drawText(QRectF(card.x(), card.y() + 100 * scale, card.width(), 40 * scale), Qt::AlignCenter,
        QString::fromUtf8(kPages[0].body));
    const char *topics[] = {"认识导航", "任务与计划", "文件与团队"};
    for (int i = 0; i < 3; ++i) {
        const tutorial::Box &b = spots.jumps[i];
        const QRectF r(b.x, b.y, b.w, b.h);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent.lighter(100 + i * 15));
        p.drawEllipse(r);
        p.setPen(Qt::white);
        p.setFont(uiFont(int(r.height() * 0.5), true));
        p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
        p.setPen(QColor(96, 98, 102));
        p.setFont(uiFont(int(17 * scale)));
        p.drawText(QRectF(r.x() - 40 * scale, r.bottom() + 10 * scale, r.width() + 80 * scale, 30 * scale),
            Qt::AlignCenter, QString::fromUtf8(topics[i]));
    }
    drawButton(p, spots.pages[0].next, QStringLiteral("开始体验"), true);
    const tutorial::Box &c = spots.close;
    p.setPen(QPen(QColor(144, 147, 153), 2));
    // A square 6 smaller than the box's height, centred in its width: in a 40 x 30 box it is 24
    // wide and starts 8 from the left.
    const QRectF mark(c.x + (c.w - c.h) / 2.0 + 3, c.y + 3, c.h - 6, c.h - 6);
    p.drawLine(mark.topLeft(), mark.bottomRight());
    p.drawLine(mark.topRight(), mark.bottomLeft());
}

template <int Page>
void tutorialPage(QPainter &p, const QRectF &picture, const QColor &)
{
    // The boxes are taken as picture pixels without scaling, so each set fits one picture size: a
    // width of 873 picks kSmall, 1200 picks kLarge.
    const tutorial::ModeSpots &spots = picture.width() < 1000 ? tutorial::kSmall : tutorial::kLarge;
    p.save();
    p.scale(picture.width() / 1200.0, picture.height() / 800.0);
    drawMainWindow(p);
    drawVeil(p, kPages[Page].spotlight);
    // The scaling has to end here, because the hotspot boxes are already in picture pixels.
    p.restore();
    if (Page == 0) {
        drawWelcome(p, picture, spots);
        return;
    }
    const tutorial::PageSpots &page = spots.pages[Page];
    const bool last = Page == tutorial::kPageCount - 1;
    // On the last page the leave button is the primary one, so the callout points at it.
    const tutorial::Box anchorBox = last ? page.leave : page.next;
    drawCallout(p, picture, QRectF(anchorBox.x, anchorBox.y, anchorBox.w, anchorBox.h), kPages[Page]);
    // A wide hotspot is the highlighted row itself: a click on it goes on.
    drawButton(p, page.next, page.next.w > 400 ? QStringLiteral("点击此行继续") : QStringLiteral("下一步"),
        page.next.w <= 400);
    drawButton(p, page.leave, last ? QStringLiteral("开始使用") : QStringLiteral("退出教程"), last);
}

// A waste bin, in the flat style of the icons, filling the image.
void trash(QPainter &p, const QRectF &r, const QColor &c)
{
    // The bin is laid out on an 18-unit grid from the top left corner. At 36 x 36 one unit is 2
    // pixels and the pen is 2.8 wide.
    const qreal u = qMin(r.width(), r.height()) / 18.0;
    p.setPen(QPen(c, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(3 * u, 4.5 * u), QPointF(15 * u, 4.5 * u));
    p.drawLine(QPointF(7 * u, 2.5 * u), QPointF(11 * u, 2.5 * u));
    QPainterPath bin;
    bin.moveTo(4.5 * u, 4.5 * u);
    bin.lineTo(5.5 * u, 16 * u);
    bin.lineTo(12.5 * u, 16 * u);
    bin.lineTo(13.5 * u, 4.5 * u);
    // The path stays open at the top, where the lid line at the same height closes it.
    p.drawPath(bin);
    p.drawLine(QPointF(7.5 * u, 7.5 * u), QPointF(7.5 * u, 13 * u));
    p.drawLine(QPointF(10.5 * u, 7.5 * u), QPointF(10.5 * u, 13 * u));
}

// Inserts one entry for each number in the sequence; numbers start at 0 and names at 1, so page 10
// becomes "tutorial-11".
template <int... Pages>
void addPages(QMap<QString, PicturePaintFn> &table, std::integer_sequence<int, Pages...>)
{
    (table.insert(QStringLiteral("tutorial-%1").arg(Pages + 1), &tutorialPage<Pages>), ...);
}

} // namespace

// The table is built on the first call and the same one is returned afterwards.
const QMap<QString, PicturePaintFn> &pictureGlyphs()
{
    static const QMap<QString, PicturePaintFn> table = [] {
        QMap<QString, PicturePaintFn> t {
            {QStringLiteral("bubble-left"), &bubble<0>},
            {QStringLiteral("bubble-top"), &bubble<1>},
            {QStringLiteral("bubble-right"), &bubble<2>},
            {QStringLiteral("bubble-bottom"), &bubble<3>},
            {QStringLiteral("trash"), &trash},
        };
        // Follows kPageCount, so a page added there is registered by itself but still needs its
        // entry in kPages.
        addPages(t, std::make_integer_sequence<int, tutorial::kPageCount>());
        return t;
    }();
    return table;
}
