/*
 * Shows one person beside a check box and passes the user's clicks on as a signal. The checked
 * state lives in the check box alone, so setSelected and isSelected work on it directly.
 */
#include <company/organization/cselectpersonitemwidget.h>

#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

CSelectPersonItemWidget::CSelectPersonItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(50);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setMinimumSize(20, 20);
    m_icon = new CLabel(this);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(36, 36);
    m_name = new QLabel(QStringLiteral("姓名"), this);
    m_name->setObjectName(QStringLiteral("labelName"));
    // Plain text keeps a name holding markup characters from being drawn as rich text.
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_checkBox);
    row->addWidget(m_icon);
    row->addWidget(m_name);
    row->addStretch(1);
    // Connected to clicked, not toggled: setChecked does not emit clicked, which keeps setSelected
    // silent.
    connect(m_checkBox, &QCheckBox::clicked, this, &CSelectPersonItemWidget::onCheckStateChanged);
}

void CSelectPersonItemWidget::setPersonId(qint64 personId)
{
    m_personId = personId;
    PersonBean person;
    // Without a record the id is kept, but name and avatar stay as they were.
    if (!CUserManager::instance()->personById(personId, person, true))
        return;
    m_person = person;
    m_name->setText(person.displayName());
    m_icon->setUserId(person.id);
}

void CSelectPersonItemWidget::setSelected(bool selected, bool)
{
    // The second argument is ignored, so asking for a notification has no effect.
    m_checkBox->setChecked(selected);
}

bool CSelectPersonItemWidget::isSelected()
{
    return m_checkBox->isChecked();
}

void CSelectPersonItemWidget::onCheckStateChanged(bool checked)
{
    emit signal_checkstatechanged(checked);
}
