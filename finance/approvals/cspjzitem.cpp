/*
 * Shows one claim as a row and turns a choice in its decision box into signal_decided. setData
 * stores the claim and redraws from it; relayout, which also runs on a resize, divides the width
 * between title and amount. A choice goes through decide, which sets the row waiting before it
 * emits; while it waits, showState leaves the decision box alone, and setWaiting(0) brings back
 * the state stored in the claim. The border lines hang on dynamic properties that the list's sheet
 * matches, which is why setLast and setSeparator go through setBorder.
 */
#include <finance/approvals/cspjzitem.h>

#include <core/formathelpers.h>
#include <finance/approvals/decisionbox.h>
#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/lists/linelabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace {

// The looks of every approver row, set once on the list that holds them:
// the lines by the parts' properties. The decision box keeps its own.
const char kListStyle[] = R"(
CSPJZItem QWidget#bakwidget { background: #ffffff; }
CSPJZItem QWidget#bakwidget[last="true"] { background: #ffffff; border-bottom: 1px solid rgb(219,219,219); }
CSPJZItem QWidget#widget { background: #ffffff; }
CSPJZItem QWidget#widget[separator="true"] { background: #ffffff; border-bottom: 1px solid rgb(219,219,219); }
CSPJZItem QLabel#label_one_header { image: url(:/style/blue/team/team_task_xinjian_head_n.png); }
CSPJZItem QLabel#label_one_name, CSPJZItem QLabel#label_7 { font: 14px "微软雅黑"; color: #666666; }
CSPJZItem QLabel#label_project { font: 14px "微软雅黑"; color: #333333; }
CSPJZItem QLabel#label_money { font: 14px "微软雅黑"; color: #FC4C45; }
)";

// A negative width counts as 0, so a row narrower than its fixed parts is still handled.
QString elided(const QLabel *label, const QString &text, int width)
{
    return label->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width));
}

} // namespace

CSPJZItem::CSPJZItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSPJZItem"));
    resize(760, 60);
    setMaximumHeight(60);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outer = new QWidget(this);
    m_outer->setObjectName(QStringLiteral("bakwidget"));
    // Lets a plain QWidget paint the background and border line that the sheet gives it.
    m_outer->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_outer);
    auto *outerLayout = new QHBoxLayout(m_outer);
    outerLayout->setContentsMargins(30, 0, 30, 0);
    m_inner = new QWidget(m_outer);
    m_inner->setObjectName(QStringLiteral("widget"));
    m_inner->setAttribute(Qt::WA_StyledBackground);
    m_inner->setCursor(Qt::PointingHandCursor);
    outerLayout->addWidget(m_inner);
    auto *row = new QHBoxLayout(m_inner);
    // The bottom margin of 1 keeps the contents off the separator line.
    row->setContentsMargins(20, 0, 20, 1);
    row->setSpacing(12);
    m_avatar = new CLabel(m_inner);
    m_avatar->setObjectName(QStringLiteral("label_one_header"));
    m_avatar->setFixedSize(30, 30);
    row->addWidget(m_avatar);
    m_name = new CLineLabel(m_inner);
    m_name->setObjectName(QStringLiteral("label_one_name"));
    m_name->setFixedWidth(64);
    row->addWidget(m_name);
    row->addStretch();
    m_middle = new QWidget(m_inner);
    m_middle->setObjectName(QStringLiteral("widget_middle"));
    auto *middle = new QHBoxLayout(m_middle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_project = new CLineLabel(m_middle);
    m_project->setObjectName(QStringLiteral("label_project"));
    middle->addWidget(m_project);
    middle->addSpacing(20);
    middle->addStretch();
    m_caption = new QLabel(QStringLiteral("报销金额："), m_middle);
    m_caption->setObjectName(QStringLiteral("label_7"));
    middle->addWidget(m_caption);
    m_money = new CLineLabel(m_middle);
    m_money->setObjectName(QStringLiteral("label_money"));
    middle->addWidget(m_money);
    row->addWidget(m_middle);
    row->addStretch();
    m_decision = new DecisionBox(m_inner);
    m_decision->setObjectName(QStringLiteral("widget_right"));
    m_box = m_decision->box();
    m_state = m_decision->stateLabel();
    row->addWidget(m_decision);

    // These values match the initial m_last and m_separator. Set before the first styling, they
    // let the sheet's selectors apply from the start.
    m_outer->setProperty("last", false);
    m_inner->setProperty("separator", true);
    connect(m_box, &CPushButtonBox::signal_checked, this, &CSPJZItem::onControlClicked);
}

QString CSPJZItem::listStyleSheet()
{
    return QString::fromUtf8(kListStyle);
}

// An empty person list leaves the avatar as it was, and an empty name list gives an empty name.
// The name is cut to 60 pixels to fit its 64 pixel label, with the full text in the tooltip.
void CSPJZItem::setData(const ApprovalSheetBean &claim)
{
    m_claim = claim;
    if (!claim.personIdList.isEmpty())
        m_avatar->setUserId(claim.personIdList.first());
    const QString name = claim.createNameList.value(0);
    m_name->setToolTip(name);
    m_name->setText(elided(m_name, name, 60));
    showState();
    relayout();
}

// While a decision waits, new claim data must not overwrite the box; setWaiting(0) calls this
// again once the wait is over.
void CSPJZItem::showState()
{
    if (m_waiting != 0 || m_claim.tstateList.isEmpty())
        return;
    m_decision->showState(m_claim.tstateList.first());
}

// m_waiting has to change before showState is called, because showState returns early while it is
// not 0.
void CSPJZItem::setWaiting(int state)
{
    m_waiting = state;
    m_box->setEnabled(state == 0);
    if (state == 0)
        showState();
}

void CSPJZItem::relayout()
{
    // The inner panel is the row less its side margins; read from the row,
    // whose width is current before its layout has moved the panel.
    const int half = qMax(0, width() - 60) / 2;
    // At a width of 760, half is (760 - 60) / 2 = 350, where 60 is the two side margins of 30. If
    // the caption needs 70, amountWidth is (350 - 70 - 20) / 3 = 86, the 20 being the gap after
    // the title. The title then gets up to 172 and the amount 86, which with caption and gap makes
    // 348 and fits.
    m_middle->setFixedWidth(qMax(0, half));
    const int amountWidth = qMax(0, (half - m_caption->sizeHint().width() - 20) / 3);
    const QString amount = formatDouble(m_claim.accountMoney, 2);
    m_project->setMaximumWidth(2 * amountWidth);
    m_project->setToolTip(m_claim.title);
    m_project->setText(elided(m_project, m_claim.title, 2 * amountWidth));
    m_money->setFixedWidth(amountWidth);
    m_money->setToolTip(amount);
    m_money->setText(elided(m_money, amount, amountWidth));
}

void CSPJZItem::setLast(bool last)
{
    m_last = last;
    setBorder(m_outer, "last", last);
    // One pixel at the bottom is left free for the last row's line, which the inner panel would
    // otherwise cover.
    m_outer->layout()->setContentsMargins(30, 0, 30, last ? 1 : 0);
}

void CSPJZItem::setSeparator(bool on)
{
    m_separator = on;
    setBorder(m_inner, "separator", on);
}

void CSPJZItem::setBorder(QWidget *part, const char *name, bool on)
{
    // The list's sheet draws the line by this property: restyle the one
    // part, and only once it has been styled.
    if (part->property(name).toBool() == on)
        return;
    part->setProperty(name, on);
    if (!part->testAttribute(Qt::WA_WState_Polished))
        return;
    // A changed property does not make Qt match the sheet's selectors again; unpolish and polish
    // force that. A part not yet polished picks the value up at its first styling.
    part->style()->unpolish(part);
    part->style()->polish(part);
    part->update();
}

void CSPJZItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// 1 means pass; every other value is taken as a refusal.
void CSPJZItem::onControlClicked(int choice)
{
    if (choice == 1)
        onPushButtonclicked();
    else
        onRefuseItem();
}

void CSPJZItem::onPushButtonclicked()
{
    decide(2);
}

void CSPJZItem::onRefuseItem()
{
    decide(3);
}

// A second choice is ignored while the first waits, and so is a choice on a row whose claim has no
// approval id. Waiting is set before the signal, so a receiver that answers at once with
// setWaiting(0) has the last word.
void CSPJZItem::decide(int state)
{
    if (m_waiting != 0 || m_claim.approvalId == 0)
        return;
    setWaiting(state);
    emit signal_decided(m_claim.approvalId, state);
}
