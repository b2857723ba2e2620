/*
 * Lays out three filter fields and a two-position view switch, and reports changes through signals
 * without asking for data itself. A changed selection is passed on as filterChanged, whereupon the
 * owner reads all three fields at once through filter(). The switch keeps no state: its resting
 * side is fixed by knobX at construction, and a press only emits switchClicked, leaving the change
 * of view to the owner.
 */
#include "ctaskfilterbar.h"

#include <widgets/animationhelper.h>
#include <widgets/datawidgets/filters/cflitercyselectwidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliterrwselectwidget.h>
#include <widgets/filters/cflitersjselectwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <core/screenpictures.h>

namespace {

// Half of the 56 px switch, so the 28 px knob covers exactly one half at either end.
constexpr int kKnobTravel = 28;

// Links the two in both directions: the drop-down learns its field and the field its drop-down.
void attach(CFilterWidget *field, CFliterSelectWidget *dropDown)
{
    dropDown->setOwnerFilter(field);
    field->setSelectWidget(dropDown);
}

} // namespace

// knobX is the knob's resting x, 0 or kKnobTravel. The label text, its side and the tooltip all
// follow from whether it is 0.
CTaskFilterBar::CTaskFilterBar(int knobX, QWidget *parent)
    : QWidget(parent)
    , m_knobX(knobX)
{
    setObjectName(QStringLiteral("fliterBjWidget"));
    setAttribute(Qt::WA_StyledBackground);
    // The 60 px row plus the 5 px frame above and below; the layout margins of 5 keep the row
    // clear of that border.
    setFixedHeight(70);
    setStyleSheet(
        QStringLiteral("QWidget#fliterBjWidget{background:transparent;border:5px solid rgba(0,0,0,8);}"
                       "QWidget#widget_4{background:white;}"
                       "QWidget#widget_switch{background-color:#409cf2;border:1px solid #409cf2;"
                       "border-radius:14px;}"));
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(5, 5, 5, 5);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget_4"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setFixedHeight(60);
    frame->addWidget(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(20);

    m_member = addField(row, "cyFliterWidget", 90);
    m_status = addField(row, "rwFliterWidget", 95);
    m_time = addField(row, "sjFliterWidget", 95);
    // The only drop-down kept as a member, because setMemberSource has to reach it later when the
    // project changes.
    m_memberDropDown = new CFliterCySelectWidget;
    attach(m_member, m_memberDropDown);
    attach(m_status, new CFliterRwSelectWidget);
    attach(m_time, new CFliterSjSelectWidget);

    m_switch = new QWidget(row);
    m_switch->setObjectName(QStringLiteral("widget_switch"));
    m_switch->setAttribute(Qt::WA_StyledBackground);
    m_switch->setFixedSize(56, 28);
    m_switch->setCursor(Qt::PointingHandCursor);
    m_knob = new QLabel(m_switch);
    m_knob->setObjectName(QStringLiteral("label_switch_bar"));
    m_knob->setGeometry(m_knobX, 0, 28, 28);
    m_knob->setPixmap(screenpictures::load(QStringLiteral(":/style/blue/xiangmu/rw/switch_bar.png")));
    m_knob->setScaledContents(true);
    // The name of the view the switch goes to, on the half the knob leaves
    // free, in type large enough to read (both names in one 41 x 14 picture
    // came out about 6 pixels high).
    m_label = new QLabel(m_knobX == 0 ? QStringLiteral("看板") : QStringLiteral("列表"), m_switch);
    m_label->setObjectName(QStringLiteral("label_bk"));
    // With knobX 28 the knob covers 28 to 56 and the label takes 0 to 28; with knobX 0 they change
    // places.
    m_label->setGeometry(m_knobX == 0 ? kKnobTravel : 0, 0, kKnobTravel, 28);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(
        QStringLiteral("QLabel#label_bk{color:#ffffff;font:12px \"微软雅黑\";background:transparent;}"));
    m_label->setToolTip(m_knobX == 0 ? QStringLiteral("切换到看板") : QStringLiteral("切换到列表"));
    m_label->raise();
    layout->addWidget(m_member);
    layout->addWidget(m_status);
    layout->addWidget(m_time);
    layout->addWidget(m_switch);
    layout->addStretch(1);
    // A plain QWidget has no click signal, so its presses are caught by a filter. Presses on the
    // knob or the label get here too, since a QLabel with plain content passes them on to its
    // parent.
    m_switch->installEventFilter(this);
    // Signal to signal: whichever field changed, the owner gets the same notice and no detail of
    // the source.
    for (CFilterWidget *field : {m_member, m_status, m_time})
        connect(field, &CFilterWidget::signal_currentselectedchanged, this, &CTaskFilterBar::filterChanged);
}

CFilterWidget *CTaskFilterBar::addField(QWidget *row, const char *name, int minWidth)
{
    auto *field = new CFilterWidget(row);
    field->setObjectName(QLatin1String(name));
    field->setMinimumWidth(minWidth);
    field->setMaximumSize(140, 30);
    return field;
}

// Built anew from the fields at each call, so a request carries the selection of that moment.
SummaryListFilter CTaskFilterBar::filter() const
{
    SummaryListFilter filter;
    filter.orderType = QStringLiteral("ASC");
    filter.status = int(m_status->currentId());
    filter.memberId = m_member->currentId();
    filter.timeType = int(m_time->currentId());
    // Id 0 counts as no member chosen and gives -1; with member 42 selected the value is 1.
    filter.memberRelType = filter.memberId != 0 ? 1 : -1;
    return filter;
}

void CTaskFilterBar::setMemberSource(qint64 ownerId, int resourceType)
{
    m_memberDropDown->setMemberSource(ownerId, resourceType);
}

// Slides the knob from the opposite side to its resting place: with knobX 28 it runs from 0 to 28
// in 250 ms. This is display only and emits nothing.
void CTaskFilterBar::playSwitchAnimation()
{
    const int from = m_knobX == 0 ? kKnobTravel : 0;
    AnimationHelper::instance()->startAnimation(m_knob, QPoint(from, 0), QPoint(m_knobX, 0), 250);
}

bool CTaskFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the press and not the release, and for any mouse button. Returning true consumes
    // the event; everything else takes the normal path.
    if (watched == m_switch && event->type() == QEvent::MouseButtonPress) {
        emit switchClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
