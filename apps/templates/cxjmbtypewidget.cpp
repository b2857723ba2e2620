/*
 * Asks for a category name and turns it into one add or rename request, chosen by whether a
 * category id was set. The confirm button follows the text field through textChanged, so it is
 * enabled only while the name holds something besides blanks. Confirming sends the request and
 * closes at once, without waiting for the answer.
 */
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/templateforms.h>

#include <data/projects/cxmmbmanager.h>
#include <widgets/inputs/wholecharacters.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CXjmbTypeWidget::CXjmbTypeWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXjmbTypeWidget"));
    setFixedSize(600, 247);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = templateforms::addTitleBar(this, column, QStringLiteral("添加类目"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 30, 20, 20);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameLineEdit"));
    m_name->setFixedSize(560, 38);
    // The limit counts UTF-16 units, so a character outside the basic plane uses two of the 30.
    m_name->setMaxLength(kMaxNameLength);
    keepWholeCharacters(m_name);
    m_name->setPlaceholderText(QStringLiteral("请输入类目名称"));
    m_name->setStyleSheet(QStringLiteral("QLineEdit{border: 1px solid #dbdbdb; font: 14px \"微软雅黑\"; "
                                         "padding-left: 8px;}QLineEdit:hover{border-color: #409cf2;}"));
    body->addWidget(m_name);
    body->addStretch();
    column->addLayout(body, 1);
    QPushButton *cancel = nullptr;
    templateforms::addButtonRow(this, column, &cancel, &m_ok);
    // An empty field has sent no textChanged yet, so the starting state is set by hand.
    m_ok->setEnabled(false);

    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, &CXjmbTypeWidget::onOkBtnClicked);
    connect(m_name, &QLineEdit::textChanged, this, &CXjmbTypeWidget::onNameTextChanged);
}

QString CXjmbTypeWidget::title() const
{
    return m_title->text();
}

// An id of 0 keeps the add title and the add request.
void CXjmbTypeWidget::setCategoryId(qint64 id)
{
    m_categoryId = id;
    if (id != 0)
        m_title->setText(QStringLiteral("修改类目名"));
}

// Filling the field fires textChanged, so a non-blank old name enables the confirm button without
// further typing.
void CXjmbTypeWidget::setCategoryName(const QString &name)
{
    m_name->setText(name);
}

void CXjmbTypeWidget::onNameTextChanged(const QString &text)
{
    // A name of blanks would be a category nobody can tell apart.
    m_ok->setEnabled(!text.trimmed().isEmpty());
}

void CXjmbTypeWidget::onOkBtnClicked()
{
    const QString name = m_name->text();
    // This is a public slot and can run without the button, so the blank test is repeated.
    // Trimming serves the test only; the name is sent as typed.
    if (name.trimmed().isEmpty())
        return;
    if (m_categoryId != 0)
        CXmmbManager::instance()->requestEditXmmbClass(m_categoryId, name);
    else
        CXmmbManager::instance()->requestAddXmmbClass(name);
    close();
}
