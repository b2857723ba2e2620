/*
 * Wraps the administrator picker in a modal dialog and saves its choice through the departments
 * manager. 确定 sends the picked ids and locks itself; the answer comes back as either
 * signal_adminGroupEdited or signal_request_failed, and both pass through endSaving, which unlocks
 * the button. Only an accepted save reports the ids and closes the dialog, while a failure shows a
 * tip and leaves the picks in place for another try.
 */
#include "cteammanagermemberwidget.h"
#include "ui_cteammanagermemberwidget.h"

#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cteamitemselectwidget.h>

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>

CTeamManagerMemberWidget::CTeamManagerMemberWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CTeamManagerMemberWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    // Enter confirms, as 确定 does (and does nothing while it is disabled,
    // during a save); the picker's buttons, which keep the keyboard after a
    // click, never take it. No button is an automatic default: drawn inside
    // the shade the dialog is no window of its own, and 确定 would lose its
    // default mark for good the first time the keyboard left it.
    for (QPushButton *button : {ui->btnClose, ui->btnCancel, ui->btnOk})
        button->setAutoDefault(false);
    // The button belongs to the picker's own form and is found by object name, so it must keep the
    // name clearButton there.
    ui->personswidget->findChild<QPushButton *>(QStringLiteral("clearButton"))->setAutoDefault(false);
    ui->btnOk->setDefault(true);
    CDepartmentManager::instance();
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_adminGroupEdited, this,
        &CTeamManagerMemberWidget::onResponseEditAdminGroup);
    connect(CDepartmentManager::instance(), &CDepartmentManager::signal_request_failed, this,
        &CTeamManagerMemberWidget::onRequestFailed);
}

CTeamManagerMemberWidget::~CTeamManagerMemberWidget()
{
    delete ui;
}

CTeamItemSelectWidget *CTeamManagerMemberWidget::picker() const
{
    return ui->personswidget;
}

void CTeamManagerMemberWidget::setTeamId(qint64 id)
{
    m_teamId = id;
    ui->personswidget->setTeamId(id);
}

void CTeamManagerMemberWidget::on_btnOk_clicked()
{
    if (m_saving)
        return;
    // A copy of what is sent, so that signal_editAdminGroup reports the saved ids even if the
    // picks change before the answer. m_saving is set before the request, or an answer arriving
    // during the call would be ignored.
    m_savingIds = ui->personswidget->selectedIdList();
    m_saving = true;
    ui->btnOk->setEnabled(false);
    CDepartmentManager::instance()->EditAdminGroup(m_teamId, m_savingIds);
}

// The manager is shared, so an answer counts only while a save is running and its tag is this
// company: when saving for company 7, one tagged 9 returns false and changes nothing. A second
// answer to the same save is ignored too.
bool CTeamManagerMemberWidget::endSaving(const QVariant &tag)
{
    if (!m_saving || tag.toLongLong() != m_teamId)
        return false;
    m_saving = false;
    ui->btnOk->setEnabled(true);
    return true;
}

void CTeamManagerMemberWidget::onRequestFailed(int type, const QVariant &tag, int code)
{
    Q_UNUSED(code)
    if (type != MethodType_EditAdminGroup || !endSaving(tag))
        return;
    CTools::showTip(QStringLiteral("设置管理员失败，请检查网络后重试"), false, nullptr);
}

void CTeamManagerMemberWidget::onResponseEditAdminGroup(qint64 companyId, bool ok, const QString &message)
{
    if (!endSaving(companyId))
        return;
    if (!ok) {
        CTools::showTip(
            message.isEmpty() ? QStringLiteral("设置管理员失败，请稍后重试") : message, false, nullptr);
        return;
    }
    emit signal_editAdminGroup(m_savingIds);
    close();
}

// Closing does not withdraw a running save; while the dialog object exists, its answer is still
// handled.
void CTeamManagerMemberWidget::on_btnCancel_clicked()
{
    close();
}

void CTeamManagerMemberWidget::on_btnClose_clicked()
{
    close();
}

void CTeamManagerMemberWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRect(5, 5, width() - 10, height() - 10);
    painter.fillPath(body, QBrush(Qt::white));
    QColor ring(0, 0, 0);
    // Five one-step rings fill the 5 pixel margin as a shadow, fading outwards: alpha is 90, 50,
    // 33, 20 and 10 for k = 0 to 4. More rings would need another formula, as it falls below zero
    // from k = 6.
    for (int k = 0; k < 5; ++k) {
        ring.setAlpha(int(90 - 40 * qSqrt(k)));
        painter.setPen(ring);
        painter.drawRect(5 - k, 5 - k, width() - 10 + 2 * k, height() - 10 + 2 * k);
    }
    QWidget::paintEvent(event);
}
