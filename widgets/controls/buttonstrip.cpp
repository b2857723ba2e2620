/*
 * Computes the flow positions of a strip's buttons and builds the widgets around them. The
 * placement is plain arithmetic on widths and touches no widget, so the caller applies the result.
 * The scroll area starts with its vertical bar off, and StripExpandBox later switches that bar and
 * the panel's fixed height together. The word on the box's label is the only record of whether the
 * strip is expanded.
 */
#include <widgets/controls/buttonstrip.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kScrollBar
    = QStringLiteral("QScrollArea{border:none;background:white;}"
                     "QScrollBar:vertical{background:transparent;width:10px;}"
                     "QScrollBar::handle:vertical{background:#dbdbdb;border-radius:5px;min-height:20px;}"
                     "QScrollBar::handle:vertical:hover{background:#c0c0c0;}"
                     "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}");
const QString kCollapsedIcon = QStringLiteral("image:url(:/style/blue/team/team_crm_head_buttonopen_n.png);");
const QString kExpandedIcon = QStringLiteral("image:url(:/style/blue/team/team_crm_head_buttonopen_a.png);");
const QString kIconFrame = QStringLiteral("border:none;background:transparent;");

} // namespace

StripPlacement StripPlacement::place(
    const QList<int> &widths, int available, int hSpacing, int vSpacing, int itemHeight, int startY)
{
    StripPlacement p;
    int x = 0;
    int y = startY;
    for (int natural : widths) {
        const int w = qMin(available, natural);
        // With 100 available, spacings 10 and 5, height 20 and startY 0, widths 60, 30 and 50 go
        // to (0,0), (70,0) and (0,25): the second ends exactly at 100 and still fits. At x = 0
        // this test cannot be true, since w is capped at the strip, so an over-wide button leaves
        // no empty row before it.
        if (x + w > available) {
            x = 0;
            y += vSpacing + itemHeight;
        }
        p.positions.append(QPoint(x, y));
        p.widths.append(w);
        x += hSpacing + w;
        // Moves on as soon as the row is full, so that x and y name a usable spot when the loop
        // ends. If the last button fills its row, the reported end is the start of the next, still
        // empty row.
        if (x >= available) {
            x = 0;
            y += vSpacing + itemHeight;
        }
    }
    p.x = x;
    p.y = y;
    return p;
}

namespace buttonstrip {

QScrollArea *scrollArea(QWidget *panel, QWidget **contents)
{
    auto *area = new QScrollArea(panel);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(kScrollBar);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    inner->setStyleSheet(QStringLiteral("QWidget#scrollAreaWidgetContents{background:white;}"));
    // Because the area is resizable, the contents follow its width, but this height holds until
    // the caller sets another. A height above the viewport's is what brings up the bar in the
    // expanded state.
    inner->setFixedHeight(200);
    // The area takes ownership of the contents here, which were made without a parent.
    area->setWidget(inner);
    *contents = inner;
    return area;
}

} // namespace buttonstrip

// Parented to the panel and deleted with it. The constructor shows the collapsed look but leaves
// the panel's height alone, and the column still has to be placed by the caller through column().
StripExpandBox::StripExpandBox(
    QWidget *panel, QScrollArea *area, int collapsedHeight, int expandedHeight, const QMargins &columnMargins)
    : QObject(panel)
    , m_panel(panel)
    , m_area(area)
    , m_collapsedHeight(collapsedHeight)
    , m_expandedHeight(expandedHeight)
{
    m_column = new QWidget(panel);
    m_column->setObjectName(QStringLiteral("widget_3"));
    auto *columnLayout = new QVBoxLayout(m_column);
    columnLayout->setObjectName(QStringLiteral("verticalLayout"));
    columnLayout->setSpacing(0);
    columnLayout->setContentsMargins(columnMargins);
    m_box = new QWidget(m_column);
    m_box->setObjectName(QStringLiteral("widgetExpand"));
    m_box->setFixedSize(78, 26);
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setStyleSheet(QStringLiteral("QWidget#widgetExpand{background:white;border:1px solid #d6d6d6;}"
                                        "QWidget#widgetExpand:hover{background:#f8f8f8;}"));
    auto *boxLayout = new QHBoxLayout(m_box);
    boxLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    boxLayout->setSpacing(6);
    boxLayout->setContentsMargins(15, 1, 15, 1);
    m_name = new QLabel(QStringLiteral("展开"), m_box);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(
        QStringLiteral("color:#666666;font: 14px \"微软雅黑\";background:transparent;border:none;"));
    m_icon = new QLabel(m_box);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(14, 8);
    m_icon->setStyleSheet(kCollapsedIcon + kIconFrame);
    boxLayout->addWidget(m_name);
    boxLayout->addWidget(m_icon);
    columnLayout->addWidget(m_box);
    columnLayout->addStretch(1);
    // A press on the labels reaches the box too (labels ignore it).
    m_box->installEventFilter(this);
}

bool StripExpandBox::isExpanded() const
{
    // The state is read from the label, so this word must match the one toggle() sets, and the
    // collapsed word must differ from it.
    return m_name->text() == QStringLiteral("收起");
}

void StripExpandBox::toggle()
{
    if (!isExpanded()) {
        m_name->setText(QStringLiteral("收起"));
        m_icon->setStyleSheet(kExpandedIcon + kIconFrame);
        m_panel->setFixedHeight(m_expandedHeight);
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        m_name->setText(QStringLiteral("展开"));
        m_icon->setStyleSheet(kCollapsedIcon + kIconFrame);
        m_panel->setFixedHeight(m_collapsedHeight);
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Turning the bar off does not scroll back, and without this the collapsed strip could
        // show a lower row.
        m_area->verticalScrollBar()->setValue(0);
    }
}

bool StripExpandBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::MouseButtonPress)
        toggle();
    // The press is not consumed and goes on to the box as usual.
    return QObject::eventFilter(watched, event);
}
