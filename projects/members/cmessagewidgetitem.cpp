/*
 * Builds one timeline row from plain labels and frames and switches its look through dynamic
 * properties that the row's single style sheet selects on. The constructor lays out the widgets
 * for a Middle row; name, message, user id and line position arrive later through the setters. A
 * new position passes from setLinePosition through applyLinePosition to setLook, which restyles a
 * child when its property changes. The user id is kept beside the avatar label so that refreshIcon
 * can hand it over again.
 */
#include <projects/members/cmessagewidgetitem.h>

#include <widgets/datawidgets/avatars/clabel.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// The row's looks in one sheet: a row (made again for every row that comes
// into view in a long timeline) parses one sheet, not one per child. The
// segments and the dot follow the row's place in its day by property.
const char kRowStyle[]
    = "QWidget{font-family:\"微软雅黑\";}"
      "QLabel#labelDate,QLabel#labelName{font-size:14px;color:rgb(102,102,102);}"
      "QWidget#widget_6{background-color:rgb(245,245,245);}"
      "QLabel#labelMessage{font-size:10pt;color:rgb(136,136,136);}"
      "QPushButton#btnAction{color:rgb(71,170,235);border:none;}"
      "QFrame#lineUp,QFrame#lineDown{background-color:rgb(255,255,255);border:none;}"
      "QFrame#lineUp[shown=\"true\"],QFrame#lineDown[shown=\"true\"]{background-color:rgb(229,229,229);}"
      "QLabel#labelTag{image:url(:style/blue/team/team_task_xinjian_dynamic_pot_n.png);}"
      "QLabel#labelTag[end=\"true\"]{image:url(:style/blue/team/team_task_xinjian_dynamic_overpot_n.png);}";

// The segment starts as shown, which fits the default position Middle, so applyLinePosition in the
// constructor leaves it alone. Its 2 px are what the 12 px column keeps between side margins of 5
// px.
QFrame *newLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setMaximumWidth(2);
    line->setProperty("shown", true);
    return line;
}

// Sets a look property; a widget styled already is styled again.
void setLook(QWidget *widget, const char *name, bool on)
{
    // A property not yet set is invalid and counts as a change, so the first call writes it even
    // for false.
    const QVariant now = widget->property(name);
    if (now.isValid() && now.toBool() == on)
        return;
    widget->setProperty(name, on);
    // Qt does not match property selectors again by itself when a property changes, so a polished
    // widget is unpolished and polished anew. One not polished yet picks the value up at its first
    // polish, which saves the work while the row is being built.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

} // namespace

CMessageWidgetItem::CMessageWidgetItem(const QString &time, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CMessageWidgetItem"));
    resize(709, 124);
    // The sheet matches by class and object name, so renaming a styled child below, or changing
    // its class, drops its look without any error.
    setStyleSheet(QString::fromUtf8(kRowStyle));
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(30, 0, 0, 0);

    // The timeline column: the upper segment, the dot, the lower segment.
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widget"));
    column->setMaximumWidth(12);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(0);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto *upper = new QWidget(column);
    upper->setObjectName(QStringLiteral("widget_7"));
    // The upper segment is at most 5 px high and the lower one takes the stretch, which keeps the
    // dot near the row's top, beside the header.
    upper->setMaximumHeight(5);
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(5, 0, 5, 0);
    m_lineUp = newLine(upper, "lineUp");
    upperLayout->addWidget(m_lineUp);
    m_tag = new QLabel(column);
    m_tag->setObjectName(QStringLiteral("labelTag"));
    m_tag->setFixedSize(12, 12);
    auto *lower = new QWidget(column);
    lower->setObjectName(QStringLiteral("widget_5"));
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(5, 0, 5, 0);
    m_lineDown = newLine(lower, "lineDown");
    lowerLayout->addWidget(m_lineDown);
    columnLayout->addWidget(upper);
    columnLayout->addWidget(m_tag);
    columnLayout->addWidget(lower, 1);

    // The content column: time, avatar and name; the text in a grey box.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_2"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(12);
    // The heights add up to 24 for the header, 12 of spacing, 52 for the body and 30 below: 118 of
    // the row's 124 px.
    contentLayout->setContentsMargins(0, 0, 0, 30);
    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("widget_3"));
    header->setMaximumHeight(24);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(20);
    headerLayout->setContentsMargins(20, 0, 0, 0);
    m_date = new QLabel(time, header);
    m_date->setObjectName(QStringLiteral("labelDate"));
    m_date->setFixedWidth(50);
    m_icon = new CLabel(header);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(24, 24);
    m_icon->setScaledContents(true);
    m_name = new QLabel(header);
    m_name->setObjectName(QStringLiteral("labelName"));
    headerLayout->addWidget(m_date);
    headerLayout->addWidget(m_icon);
    headerLayout->addWidget(m_name, 1);
    auto *body = new QWidget(content);
    body->setObjectName(QStringLiteral("widget_4"));
    body->setFixedHeight(52);
    auto *bodyLayout = new QHBoxLayout(body);
    // The box starts at 130 px, close under the name, which starts at 20 + 50 + 20 + 24 + 20 = 134
    // px.
    bodyLayout->setContentsMargins(130, 0, 50, 0);
    auto *box = new QWidget(body);
    box->setObjectName(QStringLiteral("widget_6"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(20, 0, 0, 0);
    m_message = new QLabel(box);
    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_message->setWordWrap(false);
    boxLayout->addWidget(m_message);
    bodyLayout->addWidget(box);
    contentLayout->addWidget(header);
    contentLayout->addWidget(body);

    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("btnAction"));
    m_action->setMaximumWidth(20);
    m_action->setCursor(Qt::PointingHandCursor);

    outer->addWidget(column);
    outer->addWidget(content, 1);
    outer->addWidget(m_action);
    // Needs both segments and the dot, so it comes after they are made; here it just gives the dot
    // its first "end" value, false.
    applyLinePosition();
    connect(m_action, &QPushButton::clicked, this, &CMessageWidgetItem::onBtnActionClicked);
}

void CMessageWidgetItem::setTime(const QString &time)
{
    m_date->setText(time);
}

void CMessageWidgetItem::setTexts(const QString &name, const QString &message, const QString &actionText)
{
    m_name->setText(name);
    m_message->setText(message);
    // Set before the width is worked out, as sizeHint measures the current text. An empty text
    // goes back to 20 px, which matters when a row's texts are set again.
    m_action->setText(actionText);
    // A link text wider than the column would be cut to nothing.
    m_action->setMaximumWidth(actionText.isEmpty() ? 20 : m_action->sizeHint().width());
}

void CMessageWidgetItem::setUserId(qint64 id)
{
    m_userId = id;
    m_icon->setUserId(id);
}

void CMessageWidgetItem::refreshIcon()
{
    m_icon->setUserId(m_userId);
}

void CMessageWidgetItem::setLinePosition(int position)
{
    // The range check relies on First and Only being the lowest and highest values of the enum.
    if (position == m_position || position < First || position > Only)
        return;
    m_position = position;
    applyLinePosition();
}

void CMessageWidgetItem::applyLinePosition()
{
    // First has the lower segment alone, Middle has both, Last has the upper segment and the end
    // dot, Only has the end dot and no segment. A segment that is off is painted white rather than
    // hidden, so the layout and the dot stay where they are.
    setLook(m_lineUp, "shown", m_position == Middle || m_position == Last);
    setLook(m_lineDown, "shown", m_position == First || m_position == Middle);
    setLook(m_tag, "end", endDotShown());
}

void CMessageWidgetItem::onBtnActionClicked() { }

QString CMessageWidgetItem::timeText() const
{
    return m_date->text();
}

QString CMessageWidgetItem::nameText() const
{
    return m_name->text();
}

QString CMessageWidgetItem::messageText() const
{
    return m_message->text();
}

QString CMessageWidgetItem::actionText() const
{
    return m_action->text();
}

bool CMessageWidgetItem::lineUpShown() const
{
    // Reads the property rather than the widget's visibility, so the answer also holds for a row
    // that is not on screen.
    return m_lineUp->property("shown").toBool();
}

bool CMessageWidgetItem::lineDownShown() const
{
    return m_lineDown->property("shown").toBool();
}

// Follows m_position directly, so setLinePosition has to store the new value before
// applyLinePosition asks here.
bool CMessageWidgetItem::endDotShown() const
{
    return m_position == Last || m_position == Only;
}
