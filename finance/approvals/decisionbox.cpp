#include <finance/approvals/decisionbox.h>

#include <finance/approvals/approvalstates.h>
#include <widgets/controls/cpushbuttonbox.h>

#include <QHBoxLayout>
#include <QLabel>

DecisionBox::DecisionBox(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new CPushButtonBox(this);
    m_box->setObjectName(QStringLiteral("buttonBox"));
    m_box->setFixedSize(72, 32);
    layout->addWidget(m_box);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("label_status"));
    m_state->hide();
    layout->addWidget(m_state);
    layout->addStretch();
}

void DecisionBox::showState(int state)
{
    if (approvalstates::isPending(state)) {
        m_box->show();
        m_box->setEnabled(true);
        m_state->hide();
    } else if (state == 2 || state == 3) {
        m_box->hide();
        m_state->setText(approvalstates::decisionText(state));
        m_state->setStyleSheet(approvalstates::decisionStyle(state));
        m_state->show();
    }
}
