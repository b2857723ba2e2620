// The second half of the sales customer form: checking the input, the
// request bodies, saving, approving and rejecting.
#include <crm/sales/xjkhwidget.h>

#include <data/business/cxsglmanager.h>
#include <data/dataconstants.h>
#include <widgets/ctools.h>
#include <widgets/inputs/ccombobox.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

bool xjkhWidget::checkInput()
{
    // Shows the tip and returns false, so each check ends the method in one statement and the user
    // sees only the first problem.
    const auto refuse = [](const QString &tip) {
        CTools::showTip(tip);
        return false;
    };
    // A name of blanks is no name.
    if (m_name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("用户名必填!"));
    // Accepts 11 digits starting with 1, or 7 to 8 digits with an optional area code of 0 and 2 to
    // 3 digits plus a hyphen, as in "010-12345678". An empty number is not checked.
    static const QRegularExpression phone(
        QStringLiteral("^(?:(^(1[0-9][0-9])\\d{8}$)|(^(0[0-9]{2,3}\\-)?\\d{7,8}$))$"));
    if (!m_phone->text().isEmpty() && !phone.match(m_phone->text()).hasMatch())
        return refuse(QStringLiteral("请输入正确的电话号!"));
    // isVisibleTo asks whether the box would show with the form, so the check does not depend on
    // the form itself being on screen. Index 0 is the entry for no choice.
    if (m_responsibleBox->isVisibleTo(this) && m_department->currentIndex() == 0)
        return refuse(QStringLiteral("负责人必填!"));
    if (m_channel->text().isEmpty())
        return refuse(QStringLiteral("渠道来源必填!"));
    if (m_followBox->isVisibleTo(this)) {
        if (m_labelStatus->currentIndex() == 0)
            return refuse(QStringLiteral("请选择跟进状态"));
        // The status "有效" needs a more exact content than "新客户", so this pair is refused like a
        // missing status.
        if (m_labelStatus->currentText() == QStringLiteral("有效")
            && m_labelContent->currentText() == QStringLiteral("新客户"))
            return refuse(QStringLiteral("请选择跟进状态"));
    }
    return true;
}

void xjkhWidget::buildCustomerMap(QVariantMap &map) const
{
    map.insert(kTaskIdKey, QString::number(m_companyId));
    map.insert(QStringLiteral("name"), m_name->text());
    map.insert(QStringLiteral("phone"), m_phone->text());
    if (!m_phone2->text().isEmpty())
        map.insert(QStringLiteral("otherPhone"), m_phone2->text());
    map.insert(QStringLiteral("weChat"), m_weixin->text());
    map.insert(QStringLiteral("email"), m_email->text());
    const QString province = m_province->currentData().toString().trimmed();
    // Code and name go in together or not at all; a code of blanks counts as none.
    if (!province.isEmpty()) {
        map.insert(QStringLiteral("provinceCode"), province);
        map.insert(QStringLiteral("provinceName"), m_province->currentText());
    }
    map.insert(QStringLiteral("address"), m_address->text());
    map.insert(QStringLiteral("channel"), m_channel->text());
    map.insert(QStringLiteral("leavingDate"), m_time->text());
    map.insert(QStringLiteral("leavingMes"), m_message->toPlainText());
    // Covers index 0 and also -1, which a combo box without a selection reports. Both ids are then
    // sent as empty text instead of "0".
    const bool placeholder = m_department->currentIndex() <= 0;
    map.insert(QStringLiteral("departmentId"),
        placeholder ? QString() : QString::number(m_department->currentData().toLongLong()));
    map.insert(QStringLiteral("memeberId"),
        placeholder ? QString() : QString::number(m_member->currentData().toLongLong()));
}

QVariantMap xjkhWidget::newCustomerMap() const
{
    QVariantMap map;
    buildCustomerMap(map);
    return map;
}

QVariantMap xjkhWidget::editCustomerMap() const
{
    // The loaded row comes first and the form's values are laid over it, so keys the form does not
    // set keep their old values. The reverse order would undo the user's input.
    QVariantMap map = m_customer.rowMap();
    buildCustomerMap(map);
    // Without a chosen status the label codes stay as the row brought them.
    if (m_labelStatus->currentIndex() != 0) {
        map.insert(QStringLiteral("labelParentCode"), m_labelStatus->currentData().toString());
        map.insert(QStringLiteral("labelSubCode"), m_labelContent->currentData().toString());
    }
    map.insert(QStringLiteral("labelContent"), m_followText->toPlainText());
    return map;
}

void xjkhWidget::setSending(bool sending)
{
    // Every answer handler that accepts its answer must call this with false, or both buttons stay
    // disabled.
    m_sending = sending;
    m_send->setEnabled(!sending);
    m_cancel->setEnabled(!sending);
}

void xjkhWidget::saveNew()
{
    if (!checkInput())
        return;
    // Set only after the checks, so that refused input leaves the form usable.
    setSending(true);
    CXsglManager::instance()->requestAddCustomer(newCustomerMap());
}

void xjkhWidget::saveEdit()
{
    if (!checkInput())
        return;
    setSending(true);
    CXsglManager::instance()->requestUpdateCustomer(editCustomerMap());
}

void xjkhWidget::approve(int approvalType)
{
    // Marks the running request as an approval: onResponseError then leaves it alone, and
    // onApproved or onApprovalRefused ends it.
    m_approving = true;
    setSending(true);
    CXsglManager::instance()->requestApprovalCustomer(m_companyId, approvalType, {m_customerId});
}

void xjkhWidget::on_sendBtn_clicked()
{
    if (m_sending)
        return;
    // In this list the button approves whatever the form's mode, so this comes before the save
    // branches.
    if (m_listKind == 3) {
        approve(1);
        return;
    }
    if (m_mode == New)
        saveNew();
    else if (m_mode == Edit && !m_readOnly)
        saveEdit();
}

void xjkhWidget::on_cancelBtn_clicked()
{
    // Here the button rejects with type 0 instead of closing. It returns even while a request is
    // out, so the form stays open for the answer.
    if (m_listKind == 3 && m_companyAdmin && m_mode == View) {
        if (!m_sending)
            approve(0);
        return;
    }
    close();
}

void xjkhWidget::onResponseError(const QString &message)
{
    if (!m_sending || m_approving)
        return;
    setSending(false);
    CTools::showTip(message.isEmpty() ? QStringLiteral("保存失败，请稍后重试") : message);
}

void xjkhWidget::onResponseCreateSuccess(qlonglong companyId)
{
    // The signal brings only a company id, so the mode must tell a creation from an edit, and
    // m_sending whether this form is waiting at all.
    if (companyId != m_companyId || !m_sending || m_mode != New)
        return;
    setSending(false);
    CTools::showTip(QStringLiteral("新建客户成功!"));
    close();
}

void xjkhWidget::onResponseEditSuccess(qlonglong companyId)
{
    if (companyId != m_companyId || !m_sending || m_mode != Edit)
        return;
    setSending(false);
    CTools::showTip(QStringLiteral("编辑客户成功!"));
    close();
}

void xjkhWidget::onApproved(qlonglong companyId)
{
    if (companyId != m_companyId || !m_approving)
        return;
    // Both flags are cleared before closing, so a repeated answer finds nothing to end.
    m_approving = false;
    setSending(false);
    close();
}

void xjkhWidget::onApprovalRefused(qlonglong companyId, const QString &message)
{
    if (companyId != m_companyId || !m_approving)
        return;
    // The form stays open after a refusal, and clearing both flags lets the user try again.
    m_approving = false;
    setSending(false);
    CTools::showTip(message.isEmpty() ? QStringLiteral("审批失败，请稍后重试") : message);
}
