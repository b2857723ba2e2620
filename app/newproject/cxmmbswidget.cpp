/*
 * Shows the template categories as a two-level tree and turns a click on a template into a signal
 * with its id and name. What the tree displays comes from fill(), which rebuilds it from the lists
 * the manager holds; it runs at construction, on each list response and when the current id is
 * set. Template rows carry their id in kTemplateIdRole, and that is what tells them from category
 * rows on a click.
 */
#include <app/newproject/cxmmbswidget.h>

#include <app/dialogs/dialogframe.h>
#include <data/cxmmbmanager.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CXmmbsWidget::CXmmbsWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CXmmbsWidget"));
    dialogframe::makeModalFrameless(this);
    resize(420, 480);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(dialogframe::makeHeader(this, QStringLiteral("选择项目模板")).band);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeTemplates"));
    m_tree->header()->hide();
    m_tree->setIndentation(16);
    m_tree->setUniformRowHeights(true);
    m_tree->setStyleSheet(QStringLiteral(
        "QTreeWidget{border:0px;background:#ffffff;font:14px \"微软雅黑\";color:#333333;padding:10px;}"
        "QTreeWidget::item{height:36px;}QTreeWidget::item:hover{background:#F0FAFF;}"
        "QTreeWidget::item:selected{background:#e6f4ff;color:#409cf2;}"));
    outer->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemClicked, this, &CXmmbsWidget::onItemClicked);
    CXmmbManager *templates = CXmmbManager::instance();
    connect(templates, &CXmmbManager::signal_getxmmblmlist, this, &CXmmbsWidget::onResponseGetXmmbLmList);
    // Lists the manager already holds show at once; the response to the request below fills the
    // tree again. The connection is made before the request so that no response is missed.
    fill();
    templates->requestGetXmmbAllLmList();
}

void CXmmbsWidget::setCurrentTemplateId(qint64 templateId)
{
    m_currentId = templateId;
    fill();
}

void CXmmbsWidget::onResponseGetXmmbLmList()
{
    fill();
}

void CXmmbsWidget::fill()
{
    m_tree->clear();
    const CXmmbManager::CategoryLists &lists = CXmmbManager::instance()->templateCategories();
    // Pointers into the manager's own lists, used only within this call.
    const QList<QPair<QString, const QList<TemplateCategoryInfo> *>> groups
        = {{QStringLiteral("系统模板"), &lists.system}, {QStringLiteral("我的模板"), &lists.personal}};
    for (const auto &group : groups) {
        for (const TemplateCategoryInfo &category : *group.second) {
            auto *categoryRow
                = new QTreeWidgetItem(m_tree, {group.first + QStringLiteral(" · ") + category.name});
            QFont bold = categoryRow->font(0);
            bold.setBold(true);
            categoryRow->setFont(0, bold);
            // Without the selectable flag a category cannot be highlighted like a template; it
            // still reports clicks, which onItemClicked drops.
            categoryRow->setFlags(Qt::ItemIsEnabled);
            for (const TemplateInfo &info : category.templateList) {
                auto *row = new QTreeWidgetItem(categoryRow, {info.name});
                row->setData(0, kTemplateIdRole, info.id);
                if (info.id == m_currentId && m_currentId != 0) {
                    row->setText(0, info.name + QStringLiteral("（当前）"));
                    m_tree->setCurrentItem(row);
                }
            }
            categoryRow->setExpanded(true);
        }
    }
}

void CXmmbsWidget::onItemClicked(QTreeWidgetItem *item, int)
{
    // A category row has nothing stored in this role, so it reads as 0. Id and name are copied
    // before the signal goes out, because a slot that refills the tree deletes the item.
    const qint64 id = item->data(0, kTemplateIdRole).toLongLong();
    if (id == 0)
        return;
    QString name = item->text(0);
    // fill() appended this marker to the row's text; it is not part of the template's name.
    name.remove(QStringLiteral("（当前）"));
    emit signal_xmmbselected(id, name);
    close();
}
