/*
 * Lays out one request card and keeps its main button in step with m_state. setRequestState picks
 * the button's text, style and enabled flag, and eventFilter reads the same state to decide
 * whether hovering brings up the second button. Both buttons report through signal_controlclicked
 * with m_requestId: the main one sends the current state, the second one the fixed value 2. The
 * owner has to set the request id before a click can be matched to a request.
 */
#include <contacts/page/cfriendrequestitemwidget.h>

#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kBlueStyle = "QPushButton{background:#409cf2;color:white;border:none;border-radius:3px;"
                               "font:10pt \"微软雅黑\";}QPushButton:hover{background:#73bbff;}";
const char *const kGreyStyle = "QPushButton{font: 10pt \"微软雅黑\";color: rgb(152, 152, 152);border:0px;}";
const char *const kRefuseStyle = "QPushButton{background:white;color:#409cf2;border:1px solid #409cf2;"
                                 "border-radius:3px;font:10pt \"微软雅黑\";}";

} // namespace

// m_refuse is a child of the card itself and sits in no layout, unlike the other controls inside
// m_card. That lets eventFilter place it freely in the card's own coordinates, overlapping m_card.
CFriendRequestItemWidget::CFriendRequestItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_card(new QWidget(this))
    , m_icon(new CLabel(m_card))
    , m_name(new QLabel(m_card))
    , m_message(new CElidedLabel(m_card))
    , m_postscript(new CElidedLabel(m_card))
    , m_apply(new QPushButton(QStringLiteral("接受"), m_card))
    , m_refuse(new QPushButton(QStringLiteral("拒绝"), this))
{
    setObjectName(QStringLiteral("CFriendRequestItemWidget"));
    setMouseTracking(true);
    // The fixed height leaves room for the second button. The inner area is 108 - 2 * 5 = 98 high,
    // so the centred main button spans y 37 to 71, and the second one, placed directly below it,
    // ends at 105.
    setFixedHeight(108);
    setMinimumWidth(326);
    setMaximumWidth(338);
    resize(326, 108);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->addWidget(m_card);
    m_card->setObjectName(QStringLiteral("contextWidget"));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    // The object name in the selector keeps background and hover colour on the frame; a bare
    // QWidget rule would also apply to the labels and buttons inside it.
    m_card->setStyleSheet(QStringLiteral("QWidget#contextWidget{background:white;border-radius:3px;}"
                                         "QWidget#contextWidget:hover{background:#f7f8fa;}"));
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(48, 48);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(
        QStringLiteral("font:bold 14px \"微软雅黑\";color:#333333;background:transparent;"));
    m_name->hide();
    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_message->setText(QStringLiteral("申请添加你为好友"));
    m_message->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;background:transparent;"));
    auto *caption = new QLabel(QStringLiteral("附言："), m_card);
    caption->setObjectName(QStringLiteral("label_3"));
    caption->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;background:transparent;"));
    m_postscript->setObjectName(QStringLiteral("tipMessage"));
    m_postscript->setStyleSheet(
        QStringLiteral("font:12px \"微软雅黑\";color:#999999;background:transparent;"));
    m_postscript->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *buttons = new QWidget(m_card);
    buttons->setObjectName(QStringLiteral("czbtnwidget"));
    buttons->setFixedWidth(90);
    // The container did not exist yet in the initializer list, so the button moves from m_card
    // into it here.
    m_apply->setParent(buttons);
    m_apply->setObjectName(QStringLiteral("applyBtn"));
    m_apply->setFixedSize(80, 34);
    m_apply->setCursor(Qt::PointingHandCursor);
    m_apply->setStyleSheet(QString::fromUtf8(kBlueStyle));
    auto *more = new QPushButton(QStringLiteral("更多"), buttons);
    more->setObjectName(QStringLiteral("moreBtn"));
    more->setFlat(true);
    more->hide();
    auto *buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_apply);
    buttonLayout->addStretch();
    auto *scriptRow = new QHBoxLayout;
    scriptRow->setSpacing(0);
    scriptRow->addWidget(caption);
    scriptRow->addWidget(m_postscript, 1);
    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_message);
    texts->addLayout(scriptRow);
    texts->addStretch();
    auto *layout = new QHBoxLayout(m_card);
    layout->setContentsMargins(14, 0, 6, 0);
    layout->setSpacing(10);
    layout->addWidget(m_icon);
    layout->addLayout(texts, 1);
    layout->addWidget(buttons);
    m_refuse->setObjectName(QStringLiteral("pReadOnlyBtn"));
    m_refuse->setFixedSize(80, 34);
    m_refuse->setCursor(Qt::PointingHandCursor);
    m_refuse->setStyleSheet(QString::fromUtf8(kRefuseStyle));
    m_refuse->hide();
    // Enter and Leave go to the button under the mouse, so the card has to filter its buttons to
    // learn of them.
    m_apply->installEventFilter(this);
    m_refuse->installEventFilter(this);
    connect(m_apply, &QPushButton::clicked, this, &CFriendRequestItemWidget::on_applyBtn_clicked);
    connect(m_refuse, &QPushButton::clicked, this, &CFriendRequestItemWidget::onRefuseItem);
}

// The state is stored even when the switch does not know it: 3, for instance, leaves the button's
// look as it was, but a click would report 3 and hovering would not show the second button.
void CFriendRequestItemWidget::setRequestState(int state)
{
    m_state = state;
    switch (state) {
    case 0:
        m_apply->setText(QStringLiteral("接受"));
        m_apply->setStyleSheet(QString::fromUtf8(kBlueStyle));
        m_apply->setEnabled(true);
        break;
    case 1:
    case 5:
        m_apply->setText(QStringLiteral("会话"));
        m_apply->setStyleSheet(QString::fromUtf8(kBlueStyle));
        m_apply->setEnabled(true);
        // The second button has to be hidden here, because once m_state is no longer 0 the Leave
        // branch of eventFilter returns before it could do so.
        m_refuse->hide();
        break;
    case 2:
    case 6:
        m_apply->setText(QStringLiteral("已拒绝"));
        m_apply->setStyleSheet(QString::fromUtf8(kGreyStyle));
        // A disabled button emits no clicked, so a refused request cannot be reported again from
        // here.
        m_apply->setEnabled(false);
        m_refuse->hide();
        break;
    case 4:
        m_apply->setText(QStringLiteral("等待通过"));
        m_apply->setStyleSheet(QString::fromUtf8(kGreyStyle));
        m_apply->setEnabled(false);
        break;
    default:
        break;
    }
}

void CFriendRequestItemWidget::setUserId(qint64 id)
{
    m_userId = id;
    m_icon->setUserId(id);
}

void CFriendRequestItemWidget::setTexts(
    const QString &name, const QString &message, const QString &postscript)
{
    // The person first, then what he asks, then his own words.
    m_name->setText(name);
    // A hidden label takes no space in the layout, so a card without a name closes up instead of
    // keeping an empty line.
    m_name->setVisible(!name.isEmpty());
    m_message->setElidedText(message);
    m_postscript->setElidedText(postscript);
}

// The constructor connects this slot explicitly. Its name also fits Qt's on_object_signal pattern
// for the object "applyBtn", so a call of connectSlotsByName on the card would report each click
// twice.
void CFriendRequestItemWidget::on_applyBtn_clicked()
{
    emit signal_controlclicked(m_requestId, m_state);
}

// The state changes before the signal, so a receiver that asks requestState() already gets 2. The
// members are still used after the emit, so a receiver must not delete the card in its slot; the
// page meets this by putting its work off to paintEvent.
void CFriendRequestItemWidget::onRefuseItem()
{
    m_state = 2;
    emit signal_controlclicked(m_requestId, 2);
    m_apply->setText(QStringLiteral("已拒绝"));
    m_apply->setStyleSheet(QString::fromUtf8(kGreyStyle));
    m_apply->setEnabled(false);
    m_refuse->hide();
}

// Shows the second button while the mouse is over the main one and hides it once the mouse has
// left both. Enter and Leave end here for the two buttons except for Enter on m_refuse, which
// passes on like their other events.
bool CFriendRequestItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_apply && watched != m_refuse)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Enter && watched == m_apply) {
        if (m_state != 0 || m_refuse->isVisible())
            return true;
        // This is the main button's bottom left corner in card coordinates, which move() needs as
        // m_refuse is a child of the card.
        const QPoint corner = m_apply->mapTo(this, QPoint(0, m_apply->height()));
        m_refuse->move(corner);
        m_refuse->show();
        m_refuse->raise();
        return true;
    }
    if (event->type() == QEvent::Leave) {
        if (m_state != 0)
            return true;
        // A Leave event carries no position, so the cursor is asked for directly.
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        const QRect apply(m_apply->mapTo(this, QPoint(0, 0)), m_apply->size());
        // The second area is the button's own rectangle moved down by 34 - 2 = 32, so the two
        // overlap by two pixel rows and the mouse finds no gap on its way down. Leaving the main
        // button at y 75 lands in this area and keeps the second button; leaving it at y 20 hides
        // it.
        const QRect below = apply.translated(0, apply.height() - 2);
        if (!apply.contains(cursor) && !below.contains(cursor) && m_refuse->isVisible())
            m_refuse->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
