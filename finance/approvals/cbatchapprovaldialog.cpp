/*
 * Runs the tick, count and decision cycle of a batch dialog whose form and service calls come from
 * a subclass. Row ticks and the select-all box drive each other, with signals blocked on the side
 * being set so that neither answers the other. A decision gathers ids from the ticked rows, stores
 * them in m_sent and goes out through sendDecision; finishDecision clears them again. A filled
 * m_sent is what marks the dialog as waiting.
 */
#include <finance/approvals/cbatchapprovaldialog.h>

#include <finance/approvals/approvalrows.h>
#include <finance/approvals/cbatchapprovalrow.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

// The controls stay null here. The subclass has to call makeSelectAll, setRowList and
// addDecisionButtons before the first tick or click, since the slots use the pointers untested.
CBatchApprovalDialog::CBatchApprovalDialog(QWidget *parent)
    : CUserDialog(parent)
{
}

CBatchApprovalDialog::~CBatchApprovalDialog()
{
    // Raised by destruction, not by close(). The subclass part is already gone at this point, so a
    // receiver must not use the sender as its subclass.
    emit signal_close();
}

QVBoxLayout *CBatchApprovalDialog::buildFrame(
    const char *objectName, const QSize &size, const QString &ownStyle)
{
    setObjectName(QLatin1String(objectName));
    setFixedSize(size);
    // The subclass's rules come last, so they win over shared rules of equal specificity.
    setStyleSheet(approvalrows::decisionStyle() + ownStyle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *title = financeframe::addTitleBar(this, this, QStringLiteral("批量操作"));
    title->setObjectName(QStringLiteral("widgettitle"));
    return layout;
}

QString CBatchApprovalDialog::chosenText(int count)
{
    return QStringLiteral("已选 %1 个").arg(count);
}

QCheckBox *CBatchApprovalDialog::makeSelectAll(QWidget *parent)
{
    m_selectAll = new QCheckBox(QStringLiteral("全选"), parent);
    m_selectAll->setObjectName(QStringLiteral("checkBox"));
    connect(m_selectAll, &QCheckBox::stateChanged, this, &CBatchApprovalDialog::on_checkBox_stateChanged);
    return m_selectAll;
}

void CBatchApprovalDialog::addDecisionButtons(QBoxLayout *row, QWidget *parent)
{
    m_cancel = new QPushButton(QStringLiteral("驳回"), parent);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_cancel->setFixedSize(90, 34);
    row->addWidget(m_cancel);
    m_send = new QPushButton(QStringLiteral("通过"), parent);
    m_send->setObjectName(QStringLiteral("sendBtn"));
    m_send->setFixedSize(90, 34);
    row->addWidget(m_send);
    connect(m_send, &QPushButton::clicked, this, &CBatchApprovalDialog::on_sendBtn_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &CBatchApprovalDialog::on_cancelBtn_clicked);
}

void CBatchApprovalDialog::watchRow(CBatchApprovalRow *row)
{
    connect(row, &CBatchApprovalRow::signal_checked, this, &CBatchApprovalDialog::onItemChecked);
}

QList<CBatchApprovalRow *> CBatchApprovalDialog::batchRows() const
{
    QList<CBatchApprovalRow *> out;
    for (int i = 0; i < m_list->count(); ++i) {
        // List entries whose widget is not a batch row are passed over and do not count towards
        // "全选".
        if (auto *row = qobject_cast<CBatchApprovalRow *>(m_list->itemWidget(m_list->item(i))))
            out << row;
    }
    return out;
}

void CBatchApprovalDialog::onItemChecked(bool)
{
    // The argument is ignored and the ticks are counted afresh, which lets finishDecision call
    // this too. With 2 of 3 rows ticked the text is "已选 2 个", "全选" is off and both buttons are
    // enabled.
    const QList<CBatchApprovalRow *> all = batchRows();
    int ticked = 0;
    for (CBatchApprovalRow *row : all)
        ticked += row->isChecked() ? 1 : 0;
    // Without the block, setChecked would enter on_checkBox_stateChanged and overwrite the rows'
    // own ticks.
    m_selectAll->blockSignals(true);
    showChosen(ticked > 0 ? chosenText(ticked) : QString());
    m_selectAll->setChecked(ticked > 0 && ticked == all.size());
    m_selectAll->blockSignals(false);
    setButtonsEnabled(ticked > 0);
}

void CBatchApprovalDialog::on_checkBox_stateChanged(int state)
{
    const QList<CBatchApprovalRow *> all = batchRows();
    const bool check = state == Qt::Checked;
    // Unticking clears the rows only if all of them are ticked; one unticked row is enough to
    // leave everything as it is.
    if (!check) {
        for (CBatchApprovalRow *row : all) {
            if (!row->isChecked())
                return;
        }
    }
    for (CBatchApprovalRow *row : all) {
        // The row's own signal is blocked, not its check box's, so the box still repaints while
        // onItemChecked does not run once per row.
        row->blockSignals(true);
        row->setChecked(check);
        row->blockSignals(false);
    }
    m_selectAll->blockSignals(true);
    showChosen(check ? chosenText(all.size()) : QString());
    m_selectAll->blockSignals(false);
    setButtonsEnabled(check && !all.isEmpty());
}

void CBatchApprovalDialog::on_btnClose_clicked()
{
    close();
}

void CBatchApprovalDialog::on_sendBtn_clicked()
{
    submit(2);
}

void CBatchApprovalDialog::on_cancelBtn_clicked()
{
    submit(3);
}

void CBatchApprovalDialog::submit(int state)
{
    // The disabled buttons alone do not prevent a second decision, because a tick made while
    // waiting enables them again through onItemChecked.
    if (isWaiting())
        return;
    QList<qint64> ids;
    for (CBatchApprovalRow *row : batchRows()) {
        if (row->isChecked())
            ids << decisionIds(row);
    }
    // Rows can be ticked and still give no ids; m_sent must then stay empty, or the dialog would
    // not count as idle.
    if (ids.isEmpty()) {
        decideNothing();
        return;
    }
    // Stored before sending, so that even an answer arriving during sendDecision finds the ids to
    // compare with.
    m_sent = ids;
    setButtonsEnabled(false);
    sendDecision(ids, state);
}

void CBatchApprovalDialog::finishDecision(bool ok, const QString &message)
{
    // Cleared on success and refusal alike, so that after a refusal submit() accepts a new
    // decision.
    m_sent.clear();
    if (ok) {
        CTools::showTip(successTip());
        close();
        return;
    }
    CTools::showTip(message.isEmpty() ? QStringLiteral("审批失败，请稍后重试") : message);
    reloadRows();
    // Recounts whatever rows are present now, which also sets the buttons that submit() disabled.
    onItemChecked(false);
}

void CBatchApprovalDialog::setButtonsEnabled(bool enabled)
{
    m_send->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}
