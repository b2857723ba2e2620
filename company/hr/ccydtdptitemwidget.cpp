/*
 * Shows a department's name and member count in a header row and turns clicks into signals for its
 * user, as it holds no member rows itself. The constructor builds a two-page stack, one page with
 * the expand button and name, the other with the selection check box, and the batch button
 * switches between them. setDepartment fills the row, while setSelectedCount and setSelected bring
 * the selection in from outside. Refresh sends no signal: it asks the department manager directly
 * for the current team's list.
 */
#include <company/hr/ccydtdptitemwidget.h>

#include <company/organization/orgforms.h>
#include <company/workspace/cteampagewidget.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/controls/cstatebutton.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace {

const QString kTeamImages = QStringLiteral(":/style/blue/team/");

// One arg call fills all places at once, so the folder in %1 goes before both the normal and the
// hover file name.
QString iconStyle(const QString &normal, const QString &hover)
{
    return QStringLiteral("QPushButton{border:none;background:transparent;image:url(%1%2);}"
                          "QPushButton:hover{image:url(%1%3);}")
        .arg(kTeamImages, normal, hover);
}

QString stateStyle(const QString &image)
{
    return QStringLiteral("QPushButton{border:none;background:transparent;background-image:url(%1%2);"
                          "background-position:center;background-repeat:no-repeat;}")
        .arg(kTeamImages, image);
}

// Replaces only the image, so the centring and no-repeat must come from the stateStyle rule given
// for the same state.
QString stateHover(const QString &image)
{
    return QStringLiteral("QPushButton:hover{background-image:url(%1%2);}").arg(kTeamImages, image);
}

// Returns a complete style because setStyleSheet replaces the button's previous one; the _n
// picture means open, _a closed.
QString expandIcon(bool open)
{
    return QStringLiteral("QPushButton{border:none;background:transparent;image:url(%1%2);}")
        .arg(kTeamImages,
            open ? QStringLiteral("team_organizational_list_open_n.png")
                 : QStringLiteral("team_organizational_list_open_a.png"));
}

} // namespace

CCydtDptItemWidget::CCydtDptItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CCydtDptItemWidget"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the bottom line to this frame; a bare QWidget rule would reach its
    // child widgets too.
    frame->setStyleSheet(QStringLiteral("QWidget#widget{border-bottom:1px solid #ebecf0;}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(20, 0, 30, 0);
    row->setSpacing(16);

    m_stack = new QStackedWidget(frame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumWidth(100);
    auto *namePage = new QWidget(m_stack);
    namePage->setObjectName(QStringLiteral("namepage"));
    auto *nameRow = new QHBoxLayout(namePage);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(10);
    m_expand = new QPushButton(namePage);
    m_expand->setObjectName(QStringLiteral("expandButton"));
    m_expand->setFixedSize(16, 16);
    m_name = new QLabel(QStringLiteral("TextLabel"), namePage);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(102,102,102);"));
    nameRow->addWidget(m_expand);
    nameRow->addWidget(m_name, 1);
    auto *selectPage = new QWidget(m_stack);
    selectPage->setObjectName(QStringLiteral("selectpage"));
    auto *selectRow = new QHBoxLayout(selectPage);
    selectRow->setContentsMargins(0, 0, 0, 0);
    m_check = new QCheckBox(QStringLiteral("选择"), selectPage);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setMinimumSize(80, 24);
    m_check->setStyleSheet(
        QStringLiteral("QCheckBox{spacing:20px;font:14px \"微软雅黑\";color:rgb(51,51,51);}"));
    selectRow->addWidget(m_check);
    selectRow->addStretch(1);
    // The order fixes the indices onSelectClicked uses: 0 for the name page, 1 for the selection
    // page.
    m_stack->addWidget(namePage);
    m_stack->addWidget(selectPage);
    row->addWidget(m_stack, 1);
    row->addStretch(1);

    m_assign = orgforms::button(
        frame, "zpxmButton", QStringLiteral("指派项目"), 90, 34, orgforms::kAccentButtonStyle);
    m_assign->setFixedSize(90, 34);
    // Stays hidden until setSelectedCount gets a count above 0.
    m_assign->hide();
    row->addWidget(m_assign);
    auto *tools = new QWidget(frame);
    tools->setObjectName(QStringLiteral("widget_2"));
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(30);
    m_refresh = new QPushButton(tools);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setFixedSize(20, 20);
    m_refresh->setToolTip(QStringLiteral("刷新"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setStyleSheet(iconStyle(QStringLiteral("team_organizational_list_head_refresh_n.png"),
        QStringLiteral("team_organizational_list_head_refresh_h.png")));
    m_select = new CStateButton(tools);
    m_select->setObjectName(QStringLiteral("selectButton"));
    m_select->setFixedSize(20, 20);
    m_select->setToolTip(QStringLiteral("批量操作"));
    m_select->setCursor(Qt::PointingHandCursor);
    m_select->setStateStyle(0, stateStyle(QStringLiteral("team_statistics_list_head_caozuo_n.png")),
        stateHover(QStringLiteral("team_statistics_list_head_caozuo_h.png")));
    m_select->setStateStyle(1, stateStyle(QStringLiteral("team_statistics_list_head_caozuo_h.png")),
        stateHover(QStringLiteral("team_statistics_list_head_caozuotwo_h.png")));
    m_select->setState(0);
    toolRow->addWidget(m_refresh);
    toolRow->addWidget(m_select);
    row->addWidget(tools);

    m_expand->setStyleSheet(expandIcon(false));
    m_stack->setCurrentIndex(0);
    connect(m_expand, &QPushButton::clicked, this, &CCydtDptItemWidget::onExpandClicked);
    connect(m_refresh, &QPushButton::clicked, this, &CCydtDptItemWidget::onRefreshClicked);
    connect(m_select, &QPushButton::clicked, this, &CCydtDptItemWidget::onSelectClicked);
    // setChecked does not emit clicked, so setSelected can change the box without running this
    // slot.
    connect(m_check, &QCheckBox::clicked, this, &CCydtDptItemWidget::onCheckStateChanged);
    connect(m_assign, &QPushButton::clicked, this, &CCydtDptItemWidget::signal_zpxmclicked);
}

void CCydtDptItemWidget::setDepartment(const MemberGroupBean &department)
{
    // Batch mode is offered only when the role in the current team is non-zero and the department
    // has members to select.
    m_select->setVisible(CTeamManager::instance()->myTeamRole(CTeamPageWidget::currentTeamId)
        && !department.memberList.isEmpty());
    m_id = department.id;
    m_departmentName = department.name;
    // A department Sales with 12 members reads Sales(12); an empty one reads Sales(0).
    m_name->setText(QStringLiteral("%1(%2)").arg(department.name).arg(department.memberList.size()));
}

// Leaves the tick to setSelected: 0 reads 全选 and hides the assign button, 3 reads 已选择3个 and shows
// it.
void CCydtDptItemWidget::setSelectedCount(int n)
{
    m_assign->setVisible(n > 0);
    m_check->setText(n == 0 ? QStringLiteral("全选") : QStringLiteral("已选择%1个").arg(n));
}

// With notify false the box changes silently; with true the signal is sent even if the box already
// had that value.
void CCydtDptItemWidget::setSelected(bool selected, bool notify)
{
    m_check->setChecked(selected);
    if (notify)
        emit signal_checkstatechanged(selected);
}

bool CCydtDptItemWidget::isSelected()
{
    return m_check->isChecked();
}

void CCydtDptItemWidget::onExpandClicked()
{
    // The flag flips first, so the icon and the signal both carry the new state: 1 for open, 0 for
    // closed.
    m_expanded = !m_expanded;
    m_expand->setStyleSheet(expandIcon(m_expanded));
    emit signal_expand(m_expanded ? 1 : 0);
}

// Lets a left click on the row toggle it like the expand button; a push button accepts its own
// release, so clicking one does not also toggle here.
void CCydtDptItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        onExpandClicked();
    QWidget::mouseReleaseEvent(event);
}

void CCydtDptItemWidget::onRefreshClicked()
{
    // Uses the team current at the click, not the one current when the row was filled.
    CDepartmentManager::instance()->GetDepartmentList(CTeamPageWidget::currentTeamId);
}

void CCydtDptItemWidget::onSelectClicked()
{
    // The state is read, not set, here: the tooltip, page and signal follow what the button holds
    // when the click arrives. The tick and the count text stay as they were.
    if (m_select->state() == 1) {
        m_select->setToolTip(QStringLiteral("取消批量"));
        m_stack->setCurrentIndex(1);
        emit signal_selectclicked(1);
    } else {
        m_select->setToolTip(QStringLiteral("批量操作"));
        m_stack->setCurrentIndex(0);
        emit signal_selectclicked(0);
    }
}

void CCydtDptItemWidget::onCheckStateChanged(bool checked)
{
    emit signal_checkstatechanged(checked);
}
