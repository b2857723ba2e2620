/*
 * Edits the hours a member books on one project and shows the approval state beside them. The
 * accepted hours live in m_halfHours as a whole count of half hours; the spin box is a view of it
 * that showHours writes. setData loads a record and decides from its states whether the box or
 * plain text is shown. The two buttons and typing end in acceptHalfHours, which tests the day's
 * total shared by the rows, stores the value and raises signal_updatexmrgs. The row reads that
 * total but does not write it, so whoever hears the signal must add the rows up again before the
 * next check.
 */
#include <finance/approvals/ctbgsitemwidget.h>

#include <core/formathelpers.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One value for the whole process, in hours, holding the rows' bookings together. It is plain
// unlocked data, so it must stay on the GUI thread.
float g_workHourDayTotal = 0;

// 24 hours times 2. It has to stay in step with kDayLimit, which bounds the spin box.
constexpr int kDayLimitHalves = 48;
const QString kHalfTip = QStringLiteral("只能输入0.5的倍数！");
const QString kDayTip = QStringLiteral("当日工时数总和不能超过24小时！");

// Rounds to the nearest half hour: 7.5 gives 15, and a float sum such as 7.4999 still gives 15.
// Comparing these whole numbers keeps a tiny float error from tipping a total over the limit.
int halves(double hours)
{
    return int(std::lround(hours * 2));
}

// The picture is drawn by the style sheet alone: the first path goes into the normal rule, the
// second into the hover rule. border-image stretches either one to the fixed 14 by 14 pixels.
QPushButton *stepButton(QWidget *parent, const char *name, const QString &normal, const QString &hover)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(14, 14);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                                         "QPushButton:hover{border-image:url(%2);}")
                              .arg(normal, hover));
    return button;
}

} // namespace

float workHourDayTotal()
{
    return g_workHourDayTotal;
}

void setWorkHourDayTotal(float hours)
{
    g_workHourDayTotal = hours;
}

CTbgsItemWidget::CTbgsItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTbgsItemWidget"));
    resize(680, 107);
    setStyleSheet(QStringLiteral("QWidget{font-family:\"微软雅黑\";}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("QWidget#frame{background:#ffffff;border-bottom:1px solid #e5e5e5;}"));
    layout->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_codeBar = new QWidget(frame);
    m_codeBar->setObjectName(QStringLiteral("spbhwidget"));
    m_codeBar->setAttribute(Qt::WA_StyledBackground);
    // This bar comes on top of the 82 pixels of the main part whenever the record has a code, so
    // the owner of the row must give such a row more height.
    m_codeBar->setFixedHeight(40);
    m_codeBar->setStyleSheet(
        QStringLiteral("QWidget#spbhwidget{background:#f8f8f8;border-bottom:1px solid #dbdbdb;}"
                       "QLabel{font-size:14px;color:#999999;}"));
    auto *codeRow = new QHBoxLayout(m_codeBar);
    codeRow->setContentsMargins(20, 0, 20, 0);
    codeRow->addWidget(new QLabel(QStringLiteral("审批编号："), m_codeBar));
    m_code = new QLabel(m_codeBar);
    m_code->setObjectName(QStringLiteral("spbhlabel"));
    codeRow->addWidget(m_code, 1);
    column->addWidget(m_codeBar);

    auto *main = new QWidget(frame);
    main->setObjectName(QStringLiteral("mainwidget"));
    main->setFixedHeight(82);
    auto *row = new QHBoxLayout(main);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    auto *icon = new QLabel(main);
    icon->setObjectName(QStringLiteral("labelXmIcon"));
    icon->setFixedSize(30, 30);
    icon->setStyleSheet(
        QStringLiteral("border-image:url(\":/style/blue/xiangmu/project_Project list_project_n.png\");"));
    row->addWidget(icon);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(0, 16, 0, 16);
    names->setSpacing(4);
    m_project = new CElidedLabel(main);
    m_project->setObjectName(QStringLiteral("labelXmName"));
    m_project->setStyleSheet(QStringLiteral("font-size:16px;color:#333333;"));
    names->addWidget(m_project);
    m_manager = new QLabel(main);
    m_manager->setObjectName(QStringLiteral("labelFzr"));
    m_manager->setStyleSheet(QStringLiteral("font-size:14px;color:#999999;"));
    names->addWidget(m_manager);
    row->addLayout(names, 1);

    auto *hoursColumn = new QWidget(main);
    hoursColumn->setObjectName(QStringLiteral("tmwidget"));
    hoursColumn->setFixedWidth(120);
    auto *hoursLayout = new QVBoxLayout(hoursColumn);
    hoursLayout->setContentsMargins(0, 14, 0, 14);
    hoursLayout->setSpacing(6);
    auto *editor = new QHBoxLayout;
    editor->setSpacing(8);
    editor->addStretch();
    m_sub = stepButton(hoursColumn, "btnSub", QStringLiteral(":/style/blue/shenpi/reduce_icon_n.png"),
        QStringLiteral(":/style/blue/shenpi/reduce_icon_a.png"));
    editor->addWidget(m_sub);
    m_box = new QDoubleSpinBox(hoursColumn);
    m_box->setObjectName(QStringLiteral("lineEditTm"));
    m_box->setFixedSize(40, 28);
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // One decimal lets the user type values like 2.3, which enterHours then refuses with a tip
    // instead of the box rounding them silently to a half hour.
    m_box->setDecimals(1);
    // Bounds this row alone to 0 to 24 hours. The hours on the day's other rows are counted in
    // acceptHalfHours.
    m_box->setRange(0, kDayLimit);
    // Applies to the arrow keys and the wheel. Such a step changes the box at once but reaches
    // m_halfHours when editing finishes.
    m_box->setSingleStep(0.5);
    m_box->setStyleSheet(
        QStringLiteral("QDoubleSpinBox{font-size:14px;color:#666666;border:1px solid #dbdbdb;"
                       "border-radius:2px;}"));
    editor->addWidget(m_box);
    m_add = stepButton(hoursColumn, "btnAdd", QStringLiteral(":/style/blue/shenpi/Add_icon_n.png"),
        QStringLiteral(":/style/blue/shenpi/Add_icon_+_a.png"));
    editor->addWidget(m_add);
    m_readOnly = new QWidget(hoursColumn);
    m_readOnly->setObjectName(QStringLiteral("tmdspwidget"));
    auto *readOnlyRow = new QHBoxLayout(m_readOnly);
    readOnlyRow->setContentsMargins(0, 0, 0, 0);
    readOnlyRow->setSpacing(2);
    m_hoursText = new QLabel(m_readOnly);
    m_hoursText->setObjectName(QStringLiteral("labelTm"));
    m_hoursText->setStyleSheet(QStringLiteral("font-size:14px;color:#409cf2;"));
    readOnlyRow->addWidget(m_hoursText);
    auto *unit = new QLabel(QStringLiteral("小时"), m_readOnly);
    unit->setStyleSheet(QStringLiteral("font-size:14px;color:#666666;"));
    readOnlyRow->addWidget(unit);
    editor->addWidget(m_readOnly);
    editor->addStretch();
    hoursLayout->addLayout(editor);
    auto *caption = new QLabel(QStringLiteral("工时(小时)"), hoursColumn);
    caption->setStyleSheet(QStringLiteral("font-size:14px;color:#666666;"));
    caption->setAlignment(Qt::AlignCenter);
    hoursLayout->addWidget(caption);
    row->addWidget(hoursColumn);

    auto *approvers = new QWidget(main);
    approvers->setObjectName(QStringLiteral("sprwidget"));
    approvers->setFixedWidth(180);
    auto *approverColumn = new QVBoxLayout(approvers);
    approverColumn->setContentsMargins(0, 6, 0, 6);
    approverColumn->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        m_approver[i] = new QWidget(approvers);
        m_approver[i]->setObjectName(QStringLiteral("spr%1widget").arg(i + 1));
        auto *line = new QHBoxLayout(m_approver[i]);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        m_approverAvatar[i] = new CLabel(m_approver[i]);
        m_approverAvatar[i]->setObjectName(QStringLiteral("spr%1header").arg(i + 1));
        m_approverAvatar[i]->setFixedSize(30, 30);
        m_approverAvatar[i]->setStyleSheet(
            QStringLiteral("image:url(:/style/blue/xiangmu/project_dynamichead.png);"));
        line->addWidget(m_approverAvatar[i]);
        m_approverName[i] = new CElidedLabel(m_approver[i]);
        m_approverName[i]->setObjectName(QStringLiteral("spr%1name").arg(i + 1));
        m_approverName[i]->setStyleSheet(QStringLiteral("font-size:14px;color:#666666;"));
        line->addWidget(m_approverName[i], 1);
        m_approverState[i] = new QLabel(m_approver[i]);
        m_approverState[i]->setObjectName(QStringLiteral("spr%1state").arg(i + 1));
        m_approverState[i]->setTextFormat(Qt::RichText);
        line->addWidget(m_approverState[i]);
        approverColumn->addWidget(m_approver[i]);
        // Both blocks start hidden and the "no approver" label visible, which is the right picture
        // for a row that has no record yet.
        m_approver[i]->hide();
    }
    m_noApprover = new QLabel(QStringLiteral("暂未设置审批人"), approvers);
    m_noApprover->setObjectName(QStringLiteral("wszsprlabel"));
    m_noApprover->setStyleSheet(QStringLiteral("font-size:14px;color:#999999;"));
    approverColumn->addWidget(m_noApprover);
    row->addWidget(approvers);
    column->addWidget(main);

    // Matches the initial m_editable of true: until setData runs, the editor shows and the text
    // does not.
    m_readOnly->hide();
    m_timer = new QTimer(this);
    // Single shot and restarted by setData, so several records set within 50 ms lead to one pass
    // of onTimer after the last.
    m_timer->setSingleShot(true);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &CTbgsItemWidget::onTimer);
    connect(m_add, &QPushButton::clicked, this, &CTbgsItemWidget::onBtnAddClicked);
    connect(m_sub, &QPushButton::clicked, this, &CTbgsItemWidget::onBtnSubClicked);
    connect(m_box, &QDoubleSpinBox::editingFinished, this, &CTbgsItemWidget::onEditingFinished);
}

// Can be called again on the same row, and then replaces any hours entered but not submitted with
// those of the record. It raises no signal, so loading a row does not make its owner recount the
// day.
void CTbgsItemWidget::setData(const WorkHourRecord &record)
{
    m_record = record;
    // Must come before applyRecordTypes, which writes m_halfHours into the box of an editable row.
    m_halfHours = halves(record.manHaur);
    m_hoursText->setText(formatDouble(record.manHaur, 1));
    showApprovers();
    applyRecordTypes();
    m_codeBar->setVisible(!record.recordCode.isEmpty());
    m_code->setText(record.recordCode);
    // Shown at once; cut to the labels' widths once they are laid out.
    m_project->setToolTip(record.taskTitle);
    m_project->setElidedText(record.taskTitle);
    m_manager->setText(QStringLiteral("负责人：%1").arg(record.taskManagerName));
    m_timer->start();
}

// The id and name lists are read side by side by index. One id without a name still shows the
// first block, while the second block needs two entries in both lists; a third approver is not
// shown.
void CTbgsItemWidget::showApprovers()
{
    if (m_record.approverPIDList.isEmpty()) {
        m_noApprover->show();
        m_approver[0]->hide();
        m_approver[1]->hide();
        return;
    }
    m_noApprover->hide();
    m_approver[1]->hide();
    m_approver[0]->show();
    m_approverAvatar[0]->setUserId(m_record.approverPIDList.first());
    if (!m_record.approverNameList.isEmpty()) {
        m_approverName[0]->setToolTip(m_record.approverNameList.first());
        m_approverName[0]->setElidedText(m_record.approverNameList.first());
    }
    if (m_record.approverPIDList.size() >= 2 && m_record.approverNameList.size() >= 2) {
        m_approver[1]->show();
        m_approverAvatar[1]->setUserId(m_record.approverPIDList.at(1));
        m_approverName[1]->setToolTip(m_record.approverNameList.at(1));
        m_approverName[1]->setElidedText(m_record.approverNameList.at(1));
    }
}

// With no states the labels must be hidden explicitly, because the row may have shown another
// record's states before. The empty list passed on makes the row editable.
void CTbgsItemWidget::applyRecordTypes()
{
    if (m_record.recordTypeList.isEmpty()) {
        m_approverState[0]->hide();
        m_approverState[1]->hide();
        applyEditable({});
        return;
    }
    applyEditable(m_record.recordTypeList);
    showApproverStates(m_record.recordTypeList);
}

// A refusal is looked for first and outweighs the rest: states 2 and 3 give true, while 2 and 0
// give false because 2 is neither a refusal nor unseen. An empty list passes through the loop and
// gives true.
bool CTbgsItemWidget::editableFor(const QList<int> &states)
{
    if (states.contains(3))
        return true;
    for (int state : states) {
        if (state != 0)
            return false;
    }
    return true;
}

// Swaps the editor for the text or back. m_editable is also what canSubmit relies on, so a row
// shown as text is left out of a submission.
void CTbgsItemWidget::applyEditable(const QList<int> &states)
{
    m_editable = editableFor(states);
    m_readOnly->setVisible(!m_editable);
    m_hoursText->setVisible(!m_editable);
    m_sub->setVisible(m_editable);
    m_box->setVisible(m_editable);
    m_add->setVisible(m_editable);
    if (m_editable)
        showHours(m_halfHours);
}

void CTbgsItemWidget::showApproverStates(const QList<int> &states)
{
    m_approverState[0]->hide();
    m_approverState[1]->hide();
    // value(0) yields 0 for an empty list, which hides the label instead of reading past the end.
    showApproverState(m_approverState[0], states.value(0));
    if (states.size() > 1)
        showApproverState(m_approverState[1], states.at(1));
}

void CTbgsItemWidget::showApproverState(QLabel *label, int state)
{
    QString word;
    QString colour;
    switch (state) {
    case 0:
        label->hide();
        return;
    case 1:
        word = QStringLiteral("审批中");
        colour = QStringLiteral("#f7bc0b");
        break;
    case 2:
        word = QStringLiteral("已通过");
        colour = QStringLiteral("#409cf2");
        break;
    case 3:
        word = QStringLiteral("已驳回");
        colour = QStringLiteral("#fc4c45");
        break;
    // A state without a wording here leaves an empty label in place, so no word of an earlier
    // state remains.
    default:
        label->clear();
        label->show();
        return;
    }
    label->setText(
        QStringLiteral("<span style=\"font-size:11pt;\">(<span style=\"color:%1;\">%2</span>)</span>")
            .arg(colour, word));
    label->show();
}

// Runs once the layout has given the labels their widths, since text cut in setData may have been
// measured against a width that was not final. The full names are taken from the tooltips, because
// the label text may already be cut.
void CTbgsItemWidget::onTimer()
{
    for (int i = 0; i < 2; ++i) {
        // Asks whether the block itself is hidden inside the row, so the answer does not depend on
        // the dialog being on screen yet.
        if (m_approver[i]->isVisibleTo(this))
            m_approverName[i]->setElidedText(m_approverName[i]->toolTip());
    }
    m_project->setToolTip(m_record.taskTitle);
    m_project->setElidedText(m_record.taskTitle);
    const QString manager = QStringLiteral("负责人：%1").arg(m_record.taskManagerName);
    m_manager->setToolTip(m_record.taskManagerName);
    // This is a plain QLabel, so the text is cut by hand. qMax keeps the width passed on from
    // being negative.
    m_manager->setText(
        m_manager->fontMetrics().elidedText(manager, Qt::ElideRight, qMax(0, m_manager->width())));
}

// Exact, since halves have a precise float form: 15 gives 7.5.
float CTbgsItemWidget::hours() const
{
    return float(m_halfHours) / 2;
}

bool CTbgsItemWidget::hasApprover() const
{
    return !m_record.approverPIDList.isEmpty();
}

// Zero hours count as nothing to submit, even on an editable row with an approver.
bool CTbgsItemWidget::canSubmit() const
{
    return hasApprover() && m_editable && m_halfHours > 0;
}

// Returns a copy with the accepted hours. m_record keeps the hours it was loaded with.
WorkHourRecord CTbgsItemWidget::recordForSubmit() const
{
    WorkHourRecord record = m_record;
    record.manHaur = hours();
    return record;
}

// Gives null for an index other than 0 or 1. The label exists even while it is hidden.
QLabel *CTbgsItemWidget::approverState(int index) const
{
    return index == 0 || index == 1 ? m_approverState[index] : nullptr;
}

QWidget *CTbgsItemWidget::approverBlock(int index) const
{
    return index == 0 || index == 1 ? m_approver[index] : nullptr;
}

// Blocks the box's signals while it is written, so a value put back by the row is not reported as
// a change by the user.
void CTbgsItemWidget::showHours(int halfHours)
{
    const QSignalBlocker blocker(m_box);
    m_box->setValue(halfHours / 2.0);
}

// The day's total already holds this row's old hours, so they are taken out before the new ones go
// in. With 20 hours on the day, 4 of them here, entering 8 gives 40 - 8 + 16 = 48 and passes;
// entering 8.5 gives 49 and is refused. Exactly 24 hours is allowed.
bool CTbgsItemWidget::acceptHalfHours(int halfHours, bool checkDay)
{
    if (checkDay && halves(workHourDayTotal()) - m_halfHours + halfHours > kDayLimitHalves) {
        CTools::showTip(kDayTip);
        showHours(m_halfHours);
        return false;
    }
    // Stored before the signal goes out, because a listener reads hours() while the signal is
    // being handled.
    m_halfHours = halfHours;
    showHours(halfHours);
    emit signal_updatexmrgs();
    return true;
}

// Steps from the value in the box: 7.5 is 15 halves, so the next is 16, or 8 hours. At 24 hours
// the row stays where it is, with no tip and no signal; below that the day's total may still
// refuse the step.
void CTbgsItemWidget::onBtnAddClicked()
{
    const int next = halves(m_box->value()) + 1;
    if (next > kDayLimitHalves) {
        m_halfHours = kDayLimitHalves;
        showHours(m_halfHours);
        return;
    }
    acceptHalfHours(next, true);
}

// At 0 the next count would be -1, so the row stays at 0 without a signal.
void CTbgsItemWidget::onBtnSubClicked()
{
    const int next = halves(m_box->value()) - 1;
    if (next < 0) {
        m_halfHours = 0;
        showHours(0);
        return;
    }
    // Lowering the hours never breaks the day's limit.
    acceptHalfHours(next, false);
}

bool CTbgsItemWidget::enterHours(double hours)
{
    // In tenths, as the box shows them: a half hour is five.
    const long tenths = std::lround(hours * 10);
    // 7.5 is 75 tenths and becomes 15 halves; 2.3 is 23 tenths, leaves 3 and is refused. The sign
    // needs its own test, because -0.5 is -5 tenths and divides evenly.
    if (tenths % 5 != 0 || tenths < 0) {
        CTools::showTip(kHalfTip);
        showHours(m_halfHours);
        return false;
    }
    return acceptHalfHours(int(tenths / 5), true);
}

// Qt raises editingFinished again when the box loses focus, so pressing Enter runs this method
// nested inside clearFocus. The box is read after that call: if the nested run refused the value,
// the outer run finds the restored hours and shows no second tip.
void CTbgsItemWidget::onEditingFinished()
{
    m_box->clearFocus();
    enterHours(m_box->value());
}
