#include <crm/sales/xsszwidget.h>

#include <crm/sales/salesdialog.h>
#include <data/cxsglmanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char kListStyle[] = "QListWidget{border:1px solid #dbdbdb;font:14px \"微软雅黑\";color:#333333;}"
                          "QListWidget::item{height:44px;border-bottom:1px solid #ebecf0;padding-left:10px;}"
                          "QListWidget::item:selected{background:#f0f7ff;color:#333333;}";

QWidget *page(QListWidget **list, const QString &hint, QPushButton *cancel, QPushButton *ok)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(20, 16, 20, 0);
    auto *label = salesdialog::caption(widget, hint);
    layout->addWidget(label);
    *list = new QListWidget(widget);
    (*list)->setStyleSheet(QString::fromUtf8(kListStyle));
    layout->addWidget(*list, 1);
    cancel->setParent(widget);
    ok->setParent(widget);
    QHBoxLayout *footer = salesdialog::footer(cancel, ok);
    footer->setContentsMargins(0, 24, 0, 30);
    layout->addLayout(footer);
    return widget;
}

} // namespace

xsszWidget::xsszWidget(QWidget *parent)
    : CUserDialog(parent)
{
    const salesdialog::Frame frame = salesdialog::build(this, QStringLiteral("销售设置"), QSize(600, 600));
    m_pages = new QStackedWidget(frame.body->parentWidget());
    QPushButton *cancel
        = salesdialog::cancelButton(nullptr, QStringLiteral("cancelBtn"), QStringLiteral("取消"));
    QPushButton *ok = salesdialog::okButton(nullptr, QStringLiteral("okBtn"), QStringLiteral("确认"));
    QPushButton *cancel2
        = salesdialog::cancelButton(nullptr, QStringLiteral("cancelBtn_2"), QStringLiteral("取消"));
    QPushButton *select = salesdialog::okButton(nullptr, QStringLiteral("selectBtn"), QStringLiteral("确认"));
    m_pages->addWidget(page(&m_departmentList, QStringLiteral("双击部门设置部门负责人"), cancel, ok));
    m_pages->addWidget(page(&m_personList, QStringLiteral("选择部门负责人"), cancel2, select));
    m_departmentList->setObjectName(QStringLiteral("departmentList"));
    m_personList->setObjectName(QStringLiteral("personList"));
    frame.body->addWidget(m_pages, 1);

    connect(frame.close, &QPushButton::clicked, this, &xsszWidget::on_btnClose_clicked);
    connect(cancel, &QPushButton::clicked, this, &xsszWidget::on_cancelBtn_clicked);
    connect(ok, &QPushButton::clicked, this, &xsszWidget::on_okBtn_clicked);
    connect(cancel2, &QPushButton::clicked, this, &xsszWidget::on_cancelBtn_2_clicked);
    connect(select, &QPushButton::clicked, this, &xsszWidget::on_selectBtn_clicked);
    connect(m_departmentList, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { editDepartment(m_departmentList->row(item)); });
    connect(CXsglManager::instance(), &CXsglManager::signal_departments, this,
        &xsszWidget::onResponseDepartments);
}

void xsszWidget::setTeamId(qint64 teamId)
{
    m_teamId = teamId;
    CXsglManager::instance()->requestListDepartment(teamId, 1);
}

void xsszWidget::onResponseDepartments(qlonglong teamId)
{
    if (teamId != m_teamId)
        return;
    m_departments = CXsglManager::instance()->departments(teamId);
    m_heads.clear();
    for (const SaleDepartmentBean &department : qAsConst(m_departments))
        m_heads.insert(department.departmentId, department.memberId);
    fillDepartments();
}

QString xsszWidget::headName(const SaleDepartmentBean &department) const
{
    const qint64 head = m_heads.value(department.departmentId);
    for (const PersonBean &person : department.personList) {
        if (person.spareVal.toLongLong() == head && head != 0)
            return person.displayName();
    }
    return QStringLiteral("未设置");
}

void xsszWidget::fillDepartments()
{
    m_departmentList->clear();
    for (const SaleDepartmentBean &department : qAsConst(m_departments))
        m_departmentList->addItem(
            QStringLiteral("%1    负责人：%2").arg(department.departmentName, headName(department)));
}

void xsszWidget::editDepartment(int row)
{
    if (row < 0 || row >= m_departments.size())
        return;
    m_editing = row;
    m_personList->clear();
    for (const PersonBean &person : m_departments.at(row).personList) {
        auto *item = new QListWidgetItem(person.displayName(), m_personList);
        item->setData(Qt::UserRole, person.spareVal.toLongLong());
    }
    m_pages->setCurrentIndex(1);
}

void xsszWidget::on_selectBtn_clicked()
{
    QListWidgetItem *item = m_personList->currentItem();
    if (item && m_editing >= 0)
        m_heads.insert(m_departments.at(m_editing).departmentId, item->data(Qt::UserRole).toLongLong());
    fillDepartments();
    m_pages->setCurrentIndex(0);
}

void xsszWidget::on_okBtn_clicked()
{
    QList<SaleAssignItem> items;
    for (const SaleDepartmentBean &department : qAsConst(m_departments)) {
        SaleAssignItem item;
        item.id = department.id;
        item.targetId = department.departmentId;
        item.memberId = m_heads.value(department.departmentId);
        items.append(item);
    }
    if (!items.isEmpty())
        CXsglManager::instance()->requestEditDepartmentManager(m_teamId, items);
    close();
}

void xsszWidget::on_btnClose_clicked()
{
    close();
}

void xsszWidget::on_cancelBtn_clicked()
{
    close();
}

void xsszWidget::on_cancelBtn_2_clicked()
{
    m_pages->setCurrentIndex(0);
}
