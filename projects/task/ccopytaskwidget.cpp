/*
 * Offers the cached groups that share the task's owner and sends one copy request for the chosen
 * group. setSource must come first: it stores the task and group ids and fills the combo box, from
 * which the apply handler later reads the target. The m_sending flag links that handler with the
 * reply callback, so a second click does nothing while an answer is outstanding.
 */
#include "ccopytaskwidget.h"
#include "ui_ccopytaskwidget.h"

#include <projects/csummarymanager.h>
#include <projects/taskreply.h>

#include <core/methodtype.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>

CCopyTaskWidget::CCopyTaskWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(std::make_unique<Ui::CCopyTaskWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
}

CCopyTaskWidget::~CCopyTaskWidget() = default;

void CCopyTaskWidget::setSource(qint64 taskId, qint64 groupId)
{
    m_taskId = taskId;
    m_groupId = groupId;
    refreshGroups();
}

void CCopyTaskWidget::refreshGroups()
{
    // The current group is looked up to learn its owner's id, which selects the groups to list. If
    // it is not cached, the combo box keeps the entries it had.
    ScheduleSummaryBo group;
    if (!CSummaryManager::instance()->findItem(m_groupId, group))
        return;
    ui->comboBox->clear();
    for (const ScheduleSummaryBean &summary :
        CSummaryManager::instance()->summariesOfProject(group.summaryBean.resourceId)) {
        ui->comboBox->addItem(QIcon(), summary.title);
        ui->comboBox->setItemData(ui->comboBox->count() - 1, summary.id, Qt::UserRole);
    }
}

void CCopyTaskWidget::on_apply_clicked()
{
    // An empty combo box yields an invalid value, which converts to 0 and is caught by the check
    // below.
    const qint64 target = ui->comboBox->currentData(Qt::UserRole).toLongLong();
    // Without a group listed there is nowhere to copy to.
    if (m_sending || target == 0)
        return;
    m_sending = true;
    // The wait is registered before the request goes out, with the same target id as tag. Clearing
    // m_sending first in the callback lets the user try again after a refusal.
    taskreply::await(this, MethodType_CopyTaskToPlan, target, [this](const TaskAnswer &answer) {
        m_sending = false;
        if (!answer.ok) {
            CTools::showTip(taskreply::refusalText(answer));
            return;
        }
        CTools::showTip(QStringLiteral("复制成功"));
        emit signal_close();
        close();
    });
    CSummaryManager::instance()->copyItem(m_taskId, target);
}

void CCopyTaskWidget::on_cancelBtn_clicked()
{
    close();
}

void CCopyTaskWidget::on_btnClose_2_clicked()
{
    close();
}

void CCopyTaskWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintShadowFrame(this, Qt::black);
}
