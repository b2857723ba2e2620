/*
 * Wraps one check box and passes its changes on as signal_checked; makeCheckBox has to run before
 * isChecked or setChecked, which use the pointer untested.
 */
#include <finance/approvals/cbatchapprovalrow.h>

#include <QCheckBox>

CBatchApprovalRow::CBatchApprovalRow(QWidget *parent)
    : QWidget(parent)
{
}

QCheckBox *CBatchApprovalRow::makeCheckBox(QWidget *parent)
{
    m_check = new QCheckBox(parent);
    m_check->setObjectName(QStringLiteral("checkBox"));
    connect(m_check, &QCheckBox::stateChanged, this, &CBatchApprovalRow::on_checkBox_stateChanged);
    return m_check;
}

bool CBatchApprovalRow::isChecked() const
{
    return m_check->isChecked();
}

void CBatchApprovalRow::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

void CBatchApprovalRow::on_checkBox_stateChanged(int state)
{
    // A partially checked state matches neither branch and is not reported.
    if (state == Qt::Unchecked)
        emit signal_checked(false);
    else if (state == Qt::Checked)
        emit signal_checked(true);
}
