/*
 * Holds the button box and the decision label side by side and lets showState decide which of the
 * two is visible. The label's colour follows its "refused" property, so a change of decision means
 * setting that property and having the style look at it again.
 */
#include <finance/approvals/decisionbox.h>

#include <finance/approvals/approvalstates.h>
#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/lists/linelabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVariant>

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
    m_state = new CLineLabel(this);
    m_state->setObjectName(QStringLiteral("label_status"));
    // Both decisions' looks at once, chosen by a property: a refilled row
    // changes its decision without parsing a new sheet.
    m_state->setStyleSheet(
        QStringLiteral("QLabel#label_status { %1 } QLabel#label_status[refused=\"true\"] { %2 }")
            .arg(approvalstates::decisionStyle(2), approvalstates::decisionStyle(3)));
    // Until the first showState call the box is what shows.
    m_state->hide();
    layout->addWidget(m_state);
    layout->addStretch();
}

void DecisionBox::showState(int state)
{
    if (approvalstates::isPending(state)) {
        m_box->show();
        // box() hands the buttons out, so a caller may have disabled them since.
        m_box->setEnabled(true);
        m_state->hide();
    } else if (state == 2 || state == 3) {
        m_box->hide();
        m_state->setText(approvalstates::decisionText(state));
        const bool refused = state == 3;
        // A property never set reads as false, so a first "passed" needs no restyling.
        if (m_state->property("refused").toBool() != refused) {
            m_state->setProperty("refused", refused);
            // Qt matches property selectors when it polishes a widget, so a label already polished
            // must be polished again. One not yet polished picks the property up when its turn
            // comes.
            if (m_state->testAttribute(Qt::WA_WState_Polished)) {
                m_state->style()->unpolish(m_state);
                m_state->style()->polish(m_state);
            }
        }
        m_state->show();
    }
}
