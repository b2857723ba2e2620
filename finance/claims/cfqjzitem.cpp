/*
 * Builds one claim row from nested widgets and fits its texts to the row's width. Filling the row
 * stores the claim, sets avatars and states, and then shortens the texts; a resize shortens them
 * again from the stored claim, so nothing is lost when the row grows. The widths are computed from
 * the row's own width and from the margins and spacings set in the constructor, so a change to
 * those must be repeated in the calculations. Borders and hover looks are dynamic properties that
 * the holding list's style sheet selects on.
 */
#include <finance/claims/cfqjzitem.h>

#include <core/formathelpers.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/lists/linelabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kRowMargins = 60; // the outer frame's 30 px on each side
constexpr int kFixedWidth = 120;

// The looks of every claim row, set once on the list that holds them (a
// sheet per row, or per part of a row, would be parsed and applied again for
// every row made): the lines by the parts' properties, the hover look for
// rows marked "hoverable".
const char kListStyle[] = R"(
CFQJZItem QWidget#bakwidget { background: #ffffff; }
CFQJZItem QWidget#bakwidget[bottomBorder="true"] { background: #ffffff; border-bottom: 1px solid rgb(219,219,219); }
CFQJZItem QWidget#bakwidget[hoverable="true"] { background: #ffffff; border-bottom: 1px solid #ebecf0; }
CFQJZItem QWidget#bakwidget[hoverable="true"]:hover { background: #f8f8f8; border-bottom: 1px solid #ebecf0; }
CFQJZItem QWidget#widget { background: #ffffff; }
CFQJZItem QWidget#widget[innerBorder="true"] { background: #ffffff; border-bottom: 1px solid rgb(219,219,219); }
CFQJZItem QWidget#widget[hoverable="true"] { background: transparent; border: none; }
CFQJZItem QWidget#widget_spr1, CFQJZItem QWidget#widget_spr1 *, CFQJZItem QWidget#widget_spr2, CFQJZItem QWidget#widget_spr2 * { background: transparent; }
CFQJZItem QLabel#label_one_header, CFQJZItem QLabel#label_two_header { image: url(:/style/blue/team/team_task_xinjian_head_n.png); }
CFQJZItem QLabel#label_one_name, CFQJZItem QLabel#label_two_name { font: 14px "微软雅黑"; color: #666666; }
CFQJZItem QLabel#label_one_status, CFQJZItem QLabel#label_two_status { font: 14px "微软雅黑"; color: #f7bc0b; }
CFQJZItem QWidget#widget_xm_je QLabel { font: 14px "微软雅黑"; color: #666666; }
CFQJZItem QWidget#widget_xm_je QLabel#label_money { font: 14px "微软雅黑"; color: #FC4C45; }
CFQJZItem QPushButton#detailsBtn { font: 14px "微软雅黑"; color: #409CF2; background: #ffffff; border: none; }
)";

// A part's look follows a property of it: restyle the one part, and only
// once it has been styled (a row made a moment ago is styled as it shows).
void setLookProperty(QWidget *part, const char *name, const QVariant &value)
{
    if (part->property(name) == value)
        return;
    part->setProperty(name, value);
    if (!part->testAttribute(Qt::WA_WState_Polished))
        return;
    // Qt does not apply property selectors again by itself when a dynamic property changes; taking
    // the style off and putting it on makes the sheet's rules match anew.
    part->style()->unpolish(part);
    part->style()->polish(part);
    part->update();
}

// An approver's state, in the state's own colour: a row refilled for
// another claim changes the colour without restyling the label.
class StateLabel : public CLineLabel
{
public:
    using CLineLabel::CLineLabel;

    // An unknown state gives an empty text and an invalid colour, so the old colour is kept, with
    // no text to show it.
    void setState(int state)
    {
        setText(CFQJZItem::stateText(state));
        const QColor colour(CFQJZItem::stateColor(state));
        if (colour.isValid() && colour != m_colour) {
            m_colour = colour;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // As QLabel draws a plain text, in the state's colour.
        QPainter painter(this);
        // The pen set here decides the colour, so the colour in the sheet's rule for the status
        // labels has no effect on this text; the rule's font still applies.
        painter.setPen(m_colour);
        style()->drawItemText(&painter, contentsRect(),
            QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextExpandTabs
                | Qt::TextForceLeftToRight,
            palette(), isEnabled(), text());
    }

private:
    // The colour of state 1, matching the placeholder text the label is made with.
    QColor m_colour {0xf7, 0xbc, 0x0b};
};

// Builds avatar, name and state side by side and hands them back through the reference parameters.
// The prefix goes into the object names, so "one" gives label_one_header, label_one_name and
// label_one_status, which the sheet's selectors rely on.
QWidget *approverBox(QWidget *parent, const char *name, const QMargins &margins, CLabel *&header,
    QLabel *&nameLabel, QLabel *&status, const char *prefix)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(margins);
    row->setSpacing(12);
    header = new CLabel(box);
    header->setObjectName(QStringLiteral("label_%1_header").arg(QLatin1String(prefix)));
    header->setFixedSize(30, 30);
    nameLabel = new CLineLabel(QStringLiteral("审批人"), box);
    nameLabel->setObjectName(QStringLiteral("label_%1_name").arg(QLatin1String(prefix)));
    nameLabel->setMaximumHeight(30);
    // Must be a StateLabel, because CFQJZItem::setState casts the label to that type without a
    // check.
    status = new StateLabel(QStringLiteral("审批中"), box);
    status->setObjectName(QStringLiteral("label_%1_status").arg(QLatin1String(prefix)));
    // Holds three full-width characters at the sheet's 14 px: 3 * 14 = 42. elideTexts subtracts
    // the same number.
    status->setFixedWidth(42);
    row->addWidget(header);
    row->addWidget(nameLabel, 1);
    row->addWidget(status);
    return box;
}

// In a very narrow row the computed width can fall below zero, so it is raised to 0 here.
QString elided(const QLabel *label, const QString &text, int width)
{
    return label->fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width));
}

} // namespace

CFQJZItem::CFQJZItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CFQJZItem"));
    resize(760, 60);
    setMaximumHeight(60);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_back = new QWidget(this);
    m_back->setObjectName(QStringLiteral("bakwidget"));
    m_back->setAttribute(Qt::WA_StyledBackground);
    m_back->setAttribute(Qt::WA_Hover);
    outer->addWidget(m_back);
    auto *backLayout = new QHBoxLayout(m_back);
    // The 30 px on the left and right are what kRowMargins counts; the 1 px at the bottom leaves
    // the border line uncovered.
    backLayout->setContentsMargins(30, 0, 30, 1);
    m_inner = new QWidget(m_back);
    m_inner->setObjectName(QStringLiteral("widget"));
    m_inner->setAttribute(Qt::WA_StyledBackground);
    backLayout->addWidget(m_inner);
    auto *row = new QHBoxLayout(m_inner);
    // The two side margins of 20 px and the spacing of 40 px return as plain numbers in
    // elideTexts.
    row->setContentsMargins(20, 0, 20, 1);
    row->setSpacing(40);

    m_approvers = new QWidget(m_inner);
    m_approvers->setObjectName(QStringLiteral("widget_spr"));
    m_approvers->setMinimumWidth(100);
    auto *approvers = new QHBoxLayout(m_approvers);
    approvers->setContentsMargins(0, 0, 0, 0);
    approvers->setSpacing(0);
    m_first = approverBox(
        m_approvers, "widget_spr1", QMargins(0, 10, 20, 10), m_oneHeader, m_oneName, m_oneStatus, "one");
    m_second = approverBox(
        m_approvers, "widget_spr2", QMargins(0, 10, 0, 10), m_twoHeader, m_twoName, m_twoStatus, "two");
    approvers->addWidget(m_first);
    approvers->addWidget(m_second);
    row->addWidget(m_approvers);

    m_projectMoney = new QWidget(m_inner);
    m_projectMoney->setObjectName(QStringLiteral("widget_xm_je"));
    auto *money = new QHBoxLayout(m_projectMoney);
    money->setContentsMargins(0, 0, 0, 0);
    money->setSpacing(20);
    m_project = new CLineLabel(QStringLiteral("项目名称"), m_projectMoney);
    m_project->setObjectName(QStringLiteral("label_project"));
    // Elided to its share: its full text never widens the row.
    m_project->setMinimumWidth(1);
    auto *caption = new QLabel(QStringLiteral("报销金额："), m_projectMoney);
    caption->setObjectName(QStringLiteral("label_7"));
    caption->setFixedWidth(70);
    m_money = new CLineLabel(QStringLiteral("1.0"), m_projectMoney);
    m_money->setObjectName(QStringLiteral("label_money"));
    m_money->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    money->addWidget(m_project);
    money->addWidget(caption);
    money->addWidget(m_money);
    money->addStretch();
    row->addWidget(m_projectMoney, 1);

    m_details = new QWidget(m_inner);
    m_details->setObjectName(QStringLiteral("ckxqwidget"));
    auto *detailsRow = new QHBoxLayout(m_details);
    detailsRow->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(QStringLiteral("查看详情"), m_details);
    button->setObjectName(QStringLiteral("detailsBtn"));
    button->setFixedWidth(56);
    button->setCursor(Qt::PointingHandCursor);
    detailsRow->addWidget(button);
    row->addWidget(m_details);

    m_back->setProperty("bottomBorder", false);
    m_inner->setProperty("innerBorder", true);
    // Mouse presses that a child does not accept travel up to this widget, so the filter also sees
    // those made over such parts.
    m_inner->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, &CFQJZItem::onBtnCkxqClicked);
}

QString CFQJZItem::stateText(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("审批中");
    case 2:
        return QStringLiteral("已通过");
    case 3:
        return QStringLiteral("已驳回");
    default:
        return QString();
    }
}

QString CFQJZItem::listStyleSheet()
{
    return QString::fromUtf8(kListStyle);
}

QString CFQJZItem::stateColor(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("#f7bc0b");
    case 2:
        return QStringLiteral("#409cf2");
    case 3:
        return QStringLiteral("#fc4c45");
    default:
        return QString();
    }
}

// The label must be one made by approverBox.
void CFQJZItem::setState(QLabel *label, int state)
{
    static_cast<StateLabel *>(label)->setState(state);
}

// Shows the first and the last approver only: ids 7, 8 and 9 give 7 and 9. The number of ids alone
// decides whether the second box has content, while names and states are checked for their own
// length, since first() and last() must not be called on an empty list. The claim is stored first
// because elideTexts reads it.
void CFQJZItem::setApprovalSheet(const ApprovalSheetBean &claim)
{
    m_claim = claim;
    if (!claim.personIdList.isEmpty())
        m_oneHeader->setUserId(claim.personIdList.first());
    if (!claim.tstateList.isEmpty())
        setState(m_oneStatus, claim.tstateList.first());
    if (!claim.createNameList.isEmpty())
        m_oneName->setToolTip(claim.createNameList.first());
    const bool second = claim.personIdList.size() >= 2;
    m_twoHeader->setVisible(second);
    m_twoName->setVisible(second);
    m_twoStatus->setVisible(second);
    if (second) {
        m_twoHeader->setUserId(claim.personIdList.last());
        if (claim.tstateList.size() > 1)
            setState(m_twoStatus, claim.tstateList.last());
        if (claim.createNameList.size() > 1)
            m_twoName->setToolTip(claim.createNameList.last());
    }
    m_project->setText(claim.title);
    m_money->setText(formatDouble(claim.accountMoney, 2));
    elideTexts();
}

// Columns other than 2 and 4 are ignored. Hiding column 4 also makes the whole row react to a
// press, see eventFilter; the text widths follow at the next resize or claim.
void CFQJZItem::setColumnVisible(int column, bool visible)
{
    if (column == 2)
        m_project->setVisible(visible);
    else if (column == 4)
        m_details->setVisible(visible);
}

// Works one way: false does not take the look back. The sheet's hoverable rules stand after the
// border rules and are equally specific, so they win: a hoverable row draws its outer line and no
// inner one, whatever the two border flags say.
void CFQJZItem::setHoverable(bool hoverable)
{
    if (!hoverable)
        return;
    m_hoverable = true;
    m_inner->setCursor(Qt::PointingHandCursor);
    setLookProperty(m_back, "hoverable", true);
    setLookProperty(m_inner, "hoverable", true);
}

void CFQJZItem::setBottomBorder(bool on)
{
    m_bottomBorder = on;
    setBorder(m_back, "bottomBorder", on);
}

void CFQJZItem::setInnerBorder(bool on)
{
    m_innerBorder = on;
    setBorder(m_inner, "innerBorder", on);
}

void CFQJZItem::setBorder(QWidget *part, const char *name, bool on)
{
    // The list's sheet draws the line by this property.
    setLookProperty(part, name, on);
}

QWidget *CFQJZItem::part(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

void CFQJZItem::onBtnCkxqClicked()
{
    emit signal_ckmxclicked(m_claim.approvalId);
}

// isHidden() tells whether the button column itself was hidden, regardless of whether the row is
// on screen. Returning false lets the press go on to its normal handling.
bool CFQJZItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_inner && event->type() == QEvent::MouseButtonPress) {
        // With the button shown only the button opens the details.
        if (m_details->isHidden())
            emit signal_ckmxclicked(m_claim.approvalId);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// At a width of 760, 760 - 60 - 120 leaves 580, of which the narrow share is 248 and the wide one
// 414. The result never drops below 100.
int CFQJZItem::approverWidth() const
{
    const double free = width() - kRowMargins - kFixedWidth;
    return qMax(100, static_cast<int>(free / 7 * (m_narrow ? 3 : 5)));
}

void CFQJZItem::fitApproverWidth()
{
    m_approvers->setFixedWidth(approverWidth());
}

// For a narrow row 760 wide with the button shown: inner is 660, less 248 for the approvers and 40
// of spacing gives 372, and less 96 for the button gives 276 for project and amount. The title may
// then take 138.
void CFQJZItem::elideTexts()
{
    // The layout places the areas later (or, for a row not shown yet, not
    // at all): measure from the row's own width.
    const int approvers = approverWidth();
    const int inner = width() - kRowMargins - 40;
    int projectMoney = inner - approvers - 40;
    // The button's fixed width and the spacing before it.
    if (!m_details->isHidden())
        projectMoney -= 56 + 40;
    const QString money = formatDouble(m_claim.accountMoney, 2);
    m_project->setToolTip(m_claim.title);
    m_project->setText(elided(m_project, m_claim.title, projectMoney / 2));
    m_money->setToolTip(money);
    // An amount keeps its digits while it fits half the area.
    const int moneyWidth = m_money->fontMetrics().horizontalAdvance(money);
    // With 276 px to share, an amount 90 px wide gets 90, a short one gets the quarter, 69, and
    // one of 200 is cut at 138.
    m_money->setText(elided(m_money, money, qMax(projectMoney / 4, qMin(moneyWidth, projectMoney / 2))));
    const int half = approvers / 2;
    m_first->setMinimumWidth(half);
    m_second->setMinimumWidth(half);
    // Room for a name: half the area less the avatar, the state and spacing.
    const int nameWidth = half - 30 - 42 - 24 - 20;
    if (!m_claim.createNameList.isEmpty())
        m_oneName->setText(elided(m_oneName, m_claim.createNameList.first(), nameWidth));
    // isHidden() is used because isVisible() is also false for a label whose row has not been
    // shown yet.
    if (!m_twoName->isHidden() && m_claim.createNameList.size() >= 2)
        m_twoName->setText(elided(m_twoName, m_claim.createNameList.last(), nameWidth));
}

// Both steps work from the new width() and need no finished layout.
void CFQJZItem::resizeEvent(QResizeEvent *event)
{
    fitApproverWidth();
    elideTexts();
    QWidget::resizeEvent(event);
}
