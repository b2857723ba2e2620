/*
 * Builds a section header with its name at the left and an add button at the right. The owner
 * supplies name and type through the setters, and a click sends the type out through onAddClicked
 * and signal_add, so one class serves every section.
 */
#include <contacts/page/cgrouptypeitemwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CGroupTypeItemWidget::CGroupTypeItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_name(new QLabel(QStringLiteral("TextLabel"), this))
    , m_add(new QPushButton(this))
{
    setObjectName(QStringLiteral("CGroupTypeItemWidget"));
    setFocusPolicy(Qt::ClickFocus);
    resize(272, 40);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(
        QStringLiteral("background-color: rgb(0, 0, 0, 0);color:rgb(85,85,85);font:11pt \"微软雅黑\";"));
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setMinimumSize(32, 32);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(
        QStringLiteral("QPushButton#addButton{background-color:transparent;border:none;border-radius:3px;"
                       "background-image:url(:/style/blue/contacts/tongxunlu_icon_add_n.png);"
                       "background-position:center;background-repeat:no-repeat;}"
                       "QPushButton#addButton:hover{background-image:url(:/style/blue/contacts/"
                       "tongxunlu_icon_add_h.png);}"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(m_name);
    // The stretch between the two pushes the button to the right edge whatever the length of the
    // name.
    layout->addStretch();
    layout->addWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, &CGroupTypeItemWidget::onAddClicked);
}

void CGroupTypeItemWidget::setName(const QString &name)
{
    m_name->setText(name);
}

// The label's text is the sole copy of the name, so this gives "TextLabel" until setName is
// called.
QString CGroupTypeItemWidget::name() const
{
    return m_name->text();
}

void CGroupTypeItemWidget::onAddClicked()
{
    // The type is read at the time of the click, so setType may follow construction; before that,
    // -1 is sent.
    emit signal_add(m_type);
}
