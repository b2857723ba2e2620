/*
 * Shows one line of the permission list and keeps its two settings consistent when the user
 * clicks. A line holds both sets of controls, member switches and header check boxes; header mode
 * picks which set is seen, while the member id picks which set the column calls read and write.
 * The two therefore have to agree: id 0 with header mode, another id without it. A click first
 * adjusts the partner button and then goes out as one signal, whereas states set from code skip
 * that coupling.
 */
#include "creadonlyitemwidget.h"

#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Both member switches start on, read-only included, so whoever creates a row has to set the
// columns it wants.
CStateButton *switchButton(const QString &name, QWidget *parent)
{
    auto *button = new CStateButton(parent);
    button->setObjectName(name);
    button->setFixedSize(65, 24);
    button->setCursor(Qt::PointingHandCursor);
    const QString look = QStringLiteral(
        "QPushButton{border:none;image:url(:/style/blue/Project_details_file/list_%1.png);}");
    button->setStateStyle(0, look.arg(QStringLiteral("close")), QString());
    button->setStateStyle(1, look.arg(QStringLiteral("open")), QString());
    button->setState(1);
    return button;
}

// Starts unticked, and has a hover style in that state alone. The dialog later ticks it from the
// state of the rows.
CStateButton *checkButton(const QString &name, QWidget *parent)
{
    auto *button = new CStateButton(parent);
    button->setObjectName(name);
    button->setFixedSize(14, 14);
    button->setCursor(Qt::PointingHandCursor);
    button->setStateStyle(0, QStringLiteral("QPushButton{background:#ffffff;border:1px solid #dbdbdb;}"),
        QStringLiteral("QPushButton:hover{border:1px solid #4caff0;}"));
    button->setStateStyle(1,
        QStringLiteral("QPushButton{border:1px solid #4caff0;image:url(:/style/blue/slice/choose.png);}"),
        QString());
    button->setState(0);
    return button;
}

QLabel *columnTitle(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedWidth(65);
    return label;
}

} // namespace

CReadOnlyItemWidget::CReadOnlyItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CReadOnlyItemWidget"));
    setFixedHeight(40);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The inner frame carries the style sheet, whose "#widget" selector matches this object name;
    // renaming it would lose the background and border.
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("widget"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_frame);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    m_icon = new CLabel(m_frame);
    m_icon->setObjectName(QStringLiteral("labelicon"));
    m_icon->setFixedSize(24, 24);
    m_name = new CElidedLabel(m_frame);
    m_name->setObjectName(QStringLiteral("labelMember"));
    m_name->setFixedWidth(170);
    m_visible = switchButton(QStringLiteral("btnKj"), m_frame);
    m_readOnly = switchButton(QStringLiteral("btnZd"), m_frame);
    m_allVisible = checkButton(QStringLiteral("btnAllKj"), m_frame);
    m_allReadOnly = checkButton(QStringLiteral("btnAllZd"), m_frame);
    m_visibleTitle = columnTitle(QStringLiteral("labelAllKj"), QStringLiteral("对TA可见"), m_frame);
    m_readOnlyTitle = columnTitle(QStringLiteral("labelAllZd"), QStringLiteral("对TA只读"), m_frame);
    row->addWidget(m_icon);
    row->addWidget(m_name);
    row->addStretch(1);
    // Switch, check box and title of a column share one layout. Hidden widgets take no room in it,
    // so setHeaderMode can swap between them without rebuilding the row.
    for (QWidget *part : {static_cast<QWidget *>(m_visible), static_cast<QWidget *>(m_allVisible),
             static_cast<QWidget *>(m_visibleTitle)})
        row->addWidget(part);
    row->addSpacing(20);
    for (QWidget *part : {static_cast<QWidget *>(m_readOnly), static_cast<QWidget *>(m_allReadOnly),
             static_cast<QWidget *>(m_readOnlyTitle)})
        row->addWidget(part);
    // Connected after the buttons got their first states, so building a row reports nothing. All
    // four share a slot that tells them apart by sender.
    for (CStateButton *each : {m_visible, m_readOnly, m_allVisible, m_allReadOnly})
        connect(each, &CStateButton::signal_statechanged, this, &CReadOnlyItemWidget::onSignalStateChanged);
    setHeaderMode(false);
}

// Also decides which buttons the column calls address, so it has to come before setColumnState on
// a member's row; with the id still 0 the hidden check boxes would be set instead.
void CReadOnlyItemWidget::setMemberId(qint64 id)
{
    m_memberId = id;
    m_icon->setUserId(id);
}

void CReadOnlyItemWidget::setMemberName(const QString &name)
{
    m_name->setText(name);
    m_name->setElidedText(name);
}

// Changes what is seen, not which buttons button() picks. Turning it on also replaces the name
// with the column caption, and turning it off does not bring the old name back.
void CReadOnlyItemWidget::setHeaderMode(bool header)
{
    m_header = header;
    m_visibleTitle->setVisible(header);
    m_readOnlyTitle->setVisible(header);
    m_allVisible->setVisible(header);
    m_allReadOnly->setVisible(header);
    m_visible->setVisible(!header);
    m_readOnly->setVisible(!header);
    m_icon->setVisible(!header);
    if (header) {
        setMemberName(QStringLiteral("成员"));
        m_frame->setStyleSheet(
            QStringLiteral("#widget{background:rgb(248, 248, 248);border:1px solid #dbdbdb;}"
                           "QLabel{font:14px \"微软雅黑\";color:#888888;}"));
    } else {
        m_frame->setStyleSheet(QStringLiteral(
            "#widget{border-bottom:1px solid #dbdbdb;}QLabel{font:12px \"微软雅黑\";color:#555555;}"));
    }
}

// Any column other than ReadOnly is taken as Visible. For example, ReadOnly gives m_allReadOnly
// with id 0 and m_readOnly with id 7.
CStateButton *CReadOnlyItemWidget::button(int column) const
{
    if (m_memberId == 0)
        return column == ReadOnly ? m_allReadOnly : m_allVisible;
    return column == ReadOnly ? m_readOnly : m_visible;
}

// Leaves the other column alone, so a caller that hides a member has to clear read-only itself.
void CReadOnlyItemWidget::setColumnState(int column, int state)
{
    button(column)->setState(state);
}

int CReadOnlyItemWidget::columnState(int column) const
{
    return button(column)->state();
}

// Works through sender(), so it has to be reached by a button's signal and not by a direct call.
void CReadOnlyItemWidget::onSignalStateChanged(ButtonState state)
{
    auto *sender = qobject_cast<CStateButton *>(QObject::sender());
    const bool readOnlyColumn = sender == m_readOnly || sender == m_allReadOnly;
    // Finds the pair the clicked button belongs to, so that a header box adjusts the other header
    // box and a member switch the other switch.
    CStateButton *visible = sender == m_allReadOnly || sender == m_allVisible ? m_allVisible : m_visible;
    CStateButton *readOnly = visible == m_allVisible ? m_allReadOnly : m_readOnly;
    // Read-only turned on for a hidden member makes the member visible; visible turned off clears
    // read-only. The two opposite clicks leave the partner as it is.
    if (readOnlyColumn && state == ButtonState_On)
        visible->setState(1);
    else if (!readOnlyColumn && state != ButtonState_On)
        readOnly->setState(0);
    // Sent after the partner is adjusted, so a listener that reads both columns finds them
    // consistent. The signal names just the clicked column, even when the other one changed with
    // it.
    emit signal_permstatechanged(m_memberId, readOnlyColumn ? ReadOnly : Visible, state);
}
