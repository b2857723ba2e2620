/*
 * Offers the operations that change a project's state or hand it on: finish, stop, restart,
 * transfer and delete. The constructor builds one row per operation, and setProjectId then loads
 * the project and adapts the rows to its state, its parent and the user's role. A click either
 * acts at once or goes through confirm(), whose OK signal leads to the slot that sends the
 * request. State changes all pass through changeState, which arranges the tip, sends and closes.
 * The text of a button doubles as its state, so the label and the click handler depend on each
 * other.
 */
#include <projects/settings/cxmgdczwidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/settings/cprojectmemberswidget.h>
#include <projects/settings/settingslooks.h>

#include <core/methodtype.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// More than a caption: the finish and stop handlers compare their button's text with this constant
// to decide between restarting and asking for confirmation.
const QString kRestart = QStringLiteral("重启项目");
const QString kRestartedText
    = QStringLiteral("已中止的项目，可以通过重启变为进行中的项目，让你的成员正常访问");

} // namespace

CXmGdczWidget::CXmGdczWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXmGdczWidget"));
    resize(600, 430);
    setStyleSheet(QStringLiteral("QWidget#CXmGdczWidget{background:#ffffff;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(dialoglooks::titleBar(this, QStringLiteral("更多操作")));
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(30, 10, 30, 20);
    column->setSpacing(0);
    outer->addWidget(body, 1);

    // The buttons are created under the body first and move into their rows when addRow runs.
    m_finish = projectsettings::button(body, "wjxmButton", QStringLiteral("完结项目"), true);
    m_stop = projectsettings::button(body, "zzxmButton", QStringLiteral("中止项目"), true);
    m_transfer = projectsettings::button(body, "zrxmButton", QStringLiteral("转让项目"), true);
    m_delete = projectsettings::button(body, "deleteButton", QStringLiteral("删除项目"), true);
    // Replaces the whole style sheet that the helper gave the button, so every property the red
    // button needs is repeated here.
    m_delete->setStyleSheet(QStringLiteral("QPushButton{background:#fc4c45;color:#ffffff;border:0px;"
                                           "border-radius:3px;font:14px \"微软雅黑\";}"));
    column->addWidget(addRow(body, "widgetwjxm", "label_4", QStringLiteral("start_n.png"), "labelwjxm",
        QStringLiteral("归档已完成的项目，成员将无法进入已完结项目；你仍然可以正常访问项目"), m_finish));
    column->addWidget(addRow(body, "widgetzzxm", "label_7", QStringLiteral("operation_stop_n.png"),
        "labelzzxm", QStringLiteral("中止进行中的项目，成员将无法进入；你可以在设置中启该项目"), m_stop));
    auto *line = new QFrame(body);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(219, 219, 219);"));
    column->addWidget(line);
    column->addWidget(addRow(body, "widget_zrxm", "label_8", QStringLiteral("operation_attorn_n.png"),
        "label_9", QStringLiteral("将项目转让给其他成员，您将不再具有项目负责人的相关权限"), m_transfer));
    column->addWidget(addRow(body, "widget_5", "label_10", QStringLiteral("operation_delete_n.png"),
        "label_11", QStringLiteral("删除项目将永久删除所有数据资料，请谨慎操作！"), m_delete));
    column->addStretch();
    // addRow returns just the row, so the two texts that change later are fetched by object name.
    // They must match the names passed above; a mismatch leaves null pointers that setProjectId
    // would dereference.
    m_finishText = findChild<QLabel *>(QStringLiteral("labelwjxm"));
    m_stopText = findChild<QLabel *>(QStringLiteral("labelzzxm"));

    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    connect(m_finish, &QPushButton::clicked, this, &CXmGdczWidget::onBtnWjxmClicked);
    connect(m_stop, &QPushButton::clicked, this, &CXmGdczWidget::onBtnZzxmClicked);
    connect(m_transfer, &QPushButton::clicked, this, &CXmGdczWidget::onBtnZrxmClicked);
    connect(m_delete, &QPushButton::clicked, this, &CXmGdczWidget::onBtnDeleteClicked);
}

// Builds one line of icon, wrapping text and button. The text gets the stretch, so the button
// keeps its own width at the right edge. The row takes over the button as its child, which lets
// hiding the row hide the button too.
QWidget *CXmGdczWidget::addRow(QWidget *parent, const char *name, const char *iconName, const QString &icon,
    const char *textName, const QString &text, QPushButton *button)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setMinimumHeight(80);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *picture = new QLabel(row);
    picture->setObjectName(QLatin1String(iconName));
    picture->setFixedSize(18, 18);
    picture->setStyleSheet(QStringLiteral("image: url(:/style/blue/xiangmu/%1);").arg(icon));
    layout->addWidget(picture);
    auto *label = new QLabel(text, row);
    label->setObjectName(QLatin1String(textName));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color: rgb(153, 153, 153);"));
    layout->addWidget(label, 1);
    button->setParent(row);
    layout->addWidget(button);
    return row;
}

// Finds any descendant widget by object name, so it serves for the separator line as well as the
// rows. An unknown name gives null, and callers here use the result unchecked.
QWidget *CXmGdczWidget::row(const QString &name) const
{
    return findChild<QWidget *>(name);
}

// Turns a finish or stop button into a restart button. Setting the text is what switches the click
// handler's behaviour; the orange style merely shows it.
void CXmGdczWidget::setRestart(QPushButton *button)
{
    button->setText(kRestart);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:#ff9900;color:#ffffff;border:1px solid #ff9900;border-radius:3px;"
        "font:14px \"微软雅黑\";}QPushButton:hover{background:#ff8514;border:1px solid #ff8514;}"));
}

// Adapts a newly built dialog to one project. It disables, hides and relabels but does not undo
// any of that, so call it once per dialog. If the project cannot be loaded, the id is still stored
// and the rows stay as built.
void CXmGdczWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    if (!CProjectManager::instance()->projectById(m_project, projectId, false))
        return;
    const TaskSummaryBean &s = m_project.summaryBean;
    // The button of the current state becomes the restart button and the other one is disabled.
    // State 3 relabels finish and blocks stop; state 4 does the reverse; any other state leaves
    // both as built.
    if (s.tstate == kFinished) {
        setRestart(m_finish);
        m_stop->setEnabled(false);
        m_finishText->setText(
            QStringLiteral("已完成的项目，可以通过重启变为进行中的项目，让你的成员正常访问"));
        m_stopText->setText(kRestartedText);
    } else if (s.tstate == kStopped) {
        m_finish->setEnabled(false);
        setRestart(m_stop);
        m_stopText->setText(kRestartedText);
    }
    if (!m_project.isCurrentUserManager())
        row(QStringLiteral("widget_zrxm"))->hide();
    // A parent id other than 0 marks a sub-project. Finish, stop and the line below them
    // disappear, and the height is fixed at 280 to close the gap. If the user is not the manager
    // either, delete is the one row left.
    if (s.parentId != 0) {
        row(QStringLiteral("widgetwjxm"))->hide();
        row(QStringLiteral("widgetzzxm"))->hide();
        row(QStringLiteral("line"))->hide();
        setFixedHeight(280);
    }
}

// Opens the warning and ties its OK signal to the given slot of this dialog. Nothing is sent from
// here: if the warning cannot be opened, the operation simply does not happen.
void CXmGdczWidget::confirm(const QString &title, const QString &message, void (CXmGdczWidget::*slot)())
{
    auto *warn
        = dynamic_cast<CWarnWidget *>(ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), title));
    if (!warn)
        return;
    warn->setMessage(message);
    connect(warn, &CWarnWidget::signal_okclicked, this, slot);
}

void CXmGdczWidget::changeState(int state, const QString &tip)
{
    // The tip is arranged before the request so that it is in place when the answer comes. Finish,
    // stop and restart all use this one method type; the state argument tells them apart.
    projectsettings::tipOutcome(MethodType_FinishedProject, m_projectId, tip);
    CProjectManager::instance()->UpdateTaskTState(m_projectId, state);
    close();
}

void CXmGdczWidget::onBtnWjxmClicked()
{
    // After a finished project was loaded the button reads as restart, so the click sends
    // kInProgress (2) straight away. Otherwise kFinished (3) follows once the warning is accepted.
    if (m_finish->text() == kRestart) {
        changeState(kInProgress, QStringLiteral("重启项目成功"));
        return;
    }
    confirm(QStringLiteral("提醒"),
        QStringLiteral("完结进行中的项目，成员将无法进入；你可以在设置中重启该项\r\n目，确认完结项目吗？"),
        &CXmGdczWidget::onWjxmSelected);
}

void CXmGdczWidget::onWjxmSelected()
{
    changeState(kFinished, QStringLiteral("完结项目成功"));
}

void CXmGdczWidget::onBtnZzxmClicked()
{
    if (m_stop->text() == kRestart) {
        changeState(kInProgress, QStringLiteral("重启项目成功"));
        return;
    }
    confirm(QStringLiteral("提醒"),
        QStringLiteral("中止进行中的项目，成员将无法进入；你可以在设置中重启该项\r\n目，确认中止项目吗？"),
        &CXmGdczWidget::onZzxmSelected);
}

void CXmGdczWidget::onZzxmSelected()
{
    changeState(kStopped, QStringLiteral("中止项目成功"));
}

void CXmGdczWidget::onBtnZrxmClicked()
{
    // Without participants there is nobody to transfer to, so the tip replaces the member dialog.
    // The list comes from the copy loaded by setProjectId and is also empty if that load failed.
    if (m_project.summaryBean.participant.isEmpty()) {
        CTools::showTip(QStringLiteral("暂无更多项目成员！"));
        return;
    }
    auto *transfer = dynamic_cast<CProjectMembersWidget *>(ShowWidgetByName<CProjectMembersWidget>(
        QStringLiteral("CProjectMembersWidget"), QStringLiteral("转让")));
    if (!transfer)
        return;
    transfer->setProject(m_projectId);
    connect(transfer, &CProjectMembersWidget::signal_selectok, this, &CXmGdczWidget::onZrxmSelected);
}

// Closes this dialog once the member dialog reports a selection; the flag it passes makes no
// difference here. Until then this dialog stays open.
void CXmGdczWidget::onZrxmSelected(bool)
{
    close();
}

void CXmGdczWidget::onBtnDeleteClicked()
{
    confirm(QStringLiteral("删除提醒"), QStringLiteral("删除项目后，项目文件会一并删除，确认删除项目吗"),
        &CXmGdczWidget::onDeleteSelected);
}

void CXmGdczWidget::onDeleteSelected()
{
    // Same order as in changeState: first the tip, then the request, then closing without waiting
    // for the answer.
    projectsettings::tipOutcome(MethodType_DeleteProject, m_projectId, QString());
    CProjectManager::instance()->DeleteProject(m_projectId);
    close();
}

void CXmGdczWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintShadowFrame(this, Qt::black);
}
