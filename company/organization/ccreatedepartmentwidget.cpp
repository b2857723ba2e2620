/*
 * Builds a modal name form and turns its confirmation into one request. Typing drives the OK
 * button through onNameTextChanged; OK trims the name, sends it with the company id and closes
 * without waiting for the answer. The company has to be given with setTeamId before OK can do
 * anything, because an id of 0 is refused.
 */
#include <company/organization/ccreatedepartmentwidget.h>

#include <company/organization/orgforms.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/inputs/wholecharacters.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCreateDepartmentWidget::CCreateDepartmentWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CCreateDepartmentWidget"));
    setFixedSize(600, 247);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPushButton *close = orgforms::addTitleBar(this, column, QStringLiteral("新建部门"));
    Q_UNUSED(close)

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 30, 20, 20);
    bodyColumn->setSpacing(30);
    m_nameEdit = new QLineEdit(body);
    m_nameEdit->setObjectName(QStringLiteral("nameLineEdit"));
    // The limit counts UTF-16 units, so a character outside the basic plane uses two of the 30.
    m_nameEdit->setMaxLength(30);
    keepWholeCharacters(m_nameEdit);
    m_nameEdit->setMinimumHeight(38);
    m_nameEdit->setPlaceholderText(QStringLiteral("请输入部门名称"));
    m_nameEdit->setStyleSheet(QStringLiteral(
        "QLineEdit{border:1px solid #dbdbdb;font:14px \"微软雅黑\";color:rgb(102,102,102);padding-left:8px;}"
        "QLineEdit:hover{border:1px solid #409cf2;}"));
    bodyColumn->addWidget(m_nameEdit);
    m_okButton = orgforms::addCancelOkRow(this, body, bodyColumn);
    bodyColumn->addStretch(1);
    column->addWidget(body, 1);

    connect(m_okButton, &QPushButton::clicked, this, &CCreateDepartmentWidget::onOkBtnClicked);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CCreateDepartmentWidget::onNameTextChanged);
}

void CCreateDepartmentWidget::onNameTextChanged(const QString &text)
{
    // A name of blanks only would make a department nobody can tell apart.
    m_okButton->setEnabled(!text.trimmed().isEmpty());
}

void CCreateDepartmentWidget::onOkBtnClicked()
{
    const QString name = m_nameEdit->text().trimmed();
    // The button state follows the text alone, so the company id is checked here. On either
    // refusal the dialog stays open with its text.
    if (name.isEmpty() || m_teamId == 0)
        return;
    CDepartmentManager::instance()->AddDepartment(m_teamId, name);
    close();
}
