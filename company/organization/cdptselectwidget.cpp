/*
 * Offers the departments of one company in a combo box and hands the chosen id to whoever listens.
 * The constructor only builds the frame; setSourceDepartment has to run before the dialog is of
 * use, as it fills the box and decides whether OK can be pressed. The OK click then emits the id
 * kept as the data of the current entry and closes the dialog.
 */
#include <company/organization/cdptselectwidget.h>

#include <company/organization/orgforms.h>
#include <data/organisation/cdepartmentmanager.h>
#include <platform/windowlooks/translucency.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

CDptSelectWidget::CDptSelectWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CDptSelectWidget"));
    setFixedHeight(247);
    setMaximumWidth(600);
    resize(600, 247);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    orgforms::addTitleBar(this, column, QStringLiteral("移动到"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 30, 20, 20);
    bodyColumn->setSpacing(30);
    auto *choice = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("移动到："), body);
    label->setObjectName(QStringLiteral("label_2"));
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(102,102,102);"));
    m_comboBox = new QComboBox(body);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setMinimumHeight(38);
    // With a QListView of its own the popup follows the 50 pixel item height in the sheet below,
    // which the default popup ignores.
    m_comboBox->setView(new QListView(m_comboBox));
    m_comboBox->setStyleSheet(QStringLiteral(
        "QComboBox{background:#f8f8fc;border:1px solid #dbdbdb;border-radius:2px;color:rgb(102,102,102);"
        "padding-left:8px;font:14px \"微软雅黑\";}"
        "QComboBox::drop-down{width:30px;border:none;}"
        "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
        "QComboBox::down-arrow:hover{image:url(:/style/blue/signin/drop_down_icon.png);}"
        "QComboBox QAbstractItemView::item{min-height:50px;}"));
    choice->addWidget(label);
    choice->addWidget(m_comboBox, 1);
    bodyColumn->addLayout(choice);
    m_okButton = orgforms::addCancelOkRow(this, body, bodyColumn);
    bodyColumn->addStretch(1);
    column->addWidget(body, 1);

    connect(m_okButton, &QPushButton::clicked, this, &CDptSelectWidget::onOkBtnClicked);
}

void CDptSelectWidget::setSourceDepartment(qint64 teamId, qint64 sourceId)
{
    m_sourceId = sourceId;
    // Cleared first, so a dialog used again does not keep the departments of the previous company.
    m_comboBox->clear();
    QList<MemberGroupBean> departments;
    if (CDepartmentManager::instance()->departmentList(teamId, departments)) {
        for (const MemberGroupBean &department : qAsConst(departments)) {
            // The id travels as item data, since names may repeat. With departments 3, 5 and 8 and
            // source 5, the box lists 3 and 8.
            if (department.id != sourceId)
                m_comboBox->addItem(department.name, QVariant::fromValue<qint64>(department.id));
        }
    }
    // Covers both a list that could not be had and a company whose only department is the source.
    m_okButton->setEnabled(m_comboBox->count() > 0);
}

void CDptSelectWidget::onOkBtnClicked()
{
    // An empty chooser would move the members to department 0.
    if (m_comboBox->count() == 0)
        return;
    // Emitted before closing, so directly connected receivers run while the dialog is still open.
    emit signal_okselected(m_comboBox->currentData().toLongLong());
    close();
}

void CDptSelectWidget::paintEvent(QPaintEvent *event)
{
    // The base class's paint handler is not called; the dialog's own surface comes from
    // paintShadowFrame alone, and the child widgets paint over it.
    Q_UNUSED(event)
    paintShadowFrame(this, Qt::black);
}
