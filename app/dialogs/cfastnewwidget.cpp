/*
 * Shows a small frameless pop-up with three buttons and opens the creation dialog that belongs to
 * the one pressed. A button emits clicked, a signal mapper turns that into the button's index, and
 * onNewClicked() looks the index up in entry() and opens the dialog by class name. The index ties
 * three places together: the order of the button list, the cases of entry() and the branches in
 * onNewClicked(), so they must change together. One shared instance is reused, and it hides itself
 * on events that count as a dismissal.
 */
#include "cfastnewwidget.h"

#include "cquickcreatedialogs.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/popupdismissal.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalMapper>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
// A QPointer turns null when the widget is destroyed, so instance() then builds a new pop-up
// instead of returning a dangling pointer.
QPointer<CFastNewWidget> g_popup;
} // namespace

// ------------------------------------------------------------- CToolButton

CToolButton::CToolButton(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("CToolButton"));
    resize(111, 101);
    m_icon->setObjectName(QStringLiteral("iconlabel"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("textlabel"));
    m_text->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    m_text->setFont(font);
    m_text->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    setCursor(Qt::PointingHandCursor);
}

void CToolButton::setIcon(const QString &path)
{
    // A path that cannot be loaded gives a null pixmap, and the label then shows no picture.
    m_icon->setPixmap(QPixmap(path));
}

void CToolButton::setText(const QString &text)
{
    m_text->setText(text);
}

QString CToolButton::text() const
{
    return m_text->text();
}

void CToolButton::mousePressEvent(QMouseEvent *event)
{
    // On press, not release: the pop-up may be gone by the release.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void CToolButton::enterEvent(QEvent *event)
{
    // paintEvent() reads this flag, and changing it repaints nothing by itself, hence the update()
    // here and in leaveEvent().
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CToolButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void CToolButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    if (m_hovered) {
        const QColor lit(248, 248, 248, 248);
        QLinearGradient gradient(0, 0, 0, height());
        // All three stops have the same colour, so the fill is even from top to bottom.
        gradient.setColorAt(0, lit);
        gradient.setColorAt(0.5, lit);
        gradient.setColorAt(1, lit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRect(rect());
    }
    QStyleOption option;
    option.initFrom(this);
    // A direct QWidget subclass with its own paintEvent() gets its style sheet background only by
    // drawing PE_Widget itself. This runs after the hover fill, so an opaque background set by a
    // style sheet would cover that fill.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---------------------------------------------------------- CFastNewWidget

CFastNewWidget::Entry CFastNewWidget::entry(int index)
{
    // An unknown index gives a null class name, which onNewClicked() takes as nothing to open.
    switch (index) {
    case 0:
        return {"CAddFriendWidget", "添加好友"};
    case 1:
        return {"CAddChatGroupWidget", "添加分组"};
    case 2:
        return {"CCreateProjectWidget", "新建项目"};
    default:
        return {nullptr, nullptr};
    }
}

CFastNewWidget *CFastNewWidget::instance()
{
    if (!g_popup)
        g_popup = new CFastNewWidget(nullptr);
    return g_popup;
}

CFastNewWidget::CFastNewWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CFastNewWidget"));
    setWindowTitle(QStringLiteral("Lumora协作"));
    // None of these flags makes the window a Qt::Popup, so Qt does not close it on a click
    // outside; event() does the hiding.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    setStyleSheet(QStringLiteral("QWidget#CFastNewWidget{background: transparent; border: none;}"));
    setFixedSize(292, 94);
    // The window itself is transparent, and this frame of the same size draws the white face and
    // border, so the corners outside the 4 pixel radius show what lies behind. The #widget
    // selector keeps the border off the buttons inside.
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setGeometry(0, 0, 292, 94);
    frame->setStyleSheet(QStringLiteral("QWidget#widget{background: white; border: 1px solid #dbdbdb;"
                                        " border-radius: 4px;}"));
    auto *layout = new QHBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(15, 7, 8, 7);
    auto *mapper = new QSignalMapper(this);
    const QList<QPair<QString, QPair<QString, QString>>> buttons {
        {QStringLiteral("addFriendBtn"),
            {QStringLiteral(":/style/blue/fastnew/xinjian_icon_friend.png"), QStringLiteral("好友")}},
        {QStringLiteral("addChatGroupBtn"),
            {QStringLiteral(":/style/blue/fastnew/xinjian_icon_group.png"), QStringLiteral("群组")}},
        {QStringLiteral("addProjectBtn"),
            {QStringLiteral(":/style/blue/fastnew/xinjian_icon_project.png"), QStringLiteral("项目")}}};
    for (int index = 0; index < buttons.size(); ++index) {
        auto *button = new CToolButton(frame);
        button->setObjectName(buttons.at(index).first);
        button->setIcon(buttons.at(index).second.first);
        button->setText(buttons.at(index).second.second);
        layout->addWidget(button);
        // The position in the list becomes the id that mappedInt delivers: the project button is
        // third, so it sends 2.
        mapper->setMapping(button, index);
        // map() is overloaded, and the version without arguments finds the button through
        // sender(). The button's signal must therefore be connected straight to the mapper.
        connect(button, &CToolButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &CFastNewWidget::onNewClicked);
    hide();
}

void CFastNewWidget::onNewClicked(int index)
{
    const Entry chosen = entry(index);
    if (!chosen.className)
        return;
    const QString className = QString::fromLatin1(chosen.className);
    const QString title = QString::fromUtf8(chosen.title);
    QWidget *dialog = nullptr;
    // The dialog's type is a template argument and cannot come from entry() at run time, hence the
    // branches. The last one stands for index 2 only because other values have already returned; a
    // fourth entry needs a branch of its own or it would open the project dialog.
    if (index == 0)
        dialog = ShowWidgetByName<CAddFriendWidget>(className, title);
    else if (index == 1)
        dialog = ShowWidgetByName<CAddChatGroupWidget>(className, title);
    else
        dialog = ShowWidgetByName<CCreateProjectWidget>(className, title);
    // The result may be null, in which case there is no window to bring forward.
    if (dialog)
        dialog->activateWindow();
}

bool CFastNewWidget::event(QEvent *event)
{
    if (dismissesPopup(event))
        hide();
    // The event still goes on to QWidget after hide(), so its normal handling is not lost.
    return QWidget::event(event);
}
