/*
 * Lets the user pick a target for a set of documents and hands both to the document hub. setMode()
 * prepares the dialog for one of two uses, removing the other's tab and, for projects, building a
 * checkable model of projects and sub-projects. The OK handler goes by the stored mode to decide
 * whose ticks to read and which request to send. The mode and the document ids must both be set
 * before OK is pressed, in either order.
 */
#include "csendfilewidget.h"
#include "ui_csendfilewidget.h"

#include <core/formathelpers.h>
#include <core/records/taskbo.h>
#include <data/dataconstants.h>
#include <data/documents/cdocumentcenter.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>

#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

// Put before a person's id to form a resource name: id 57 becomes "10000003_57".
const QString kPersonResource = QStringLiteral("10000003_");

} // namespace

CSendFileWidget::CSendFileWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CSendFileWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setModal(true);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnOk, &QPushButton::clicked, this, &CSendFileWidget::onBtnOkClicked);
}

CSendFileWidget::~CSendFileWidget() = default;

// The tab removed here is not put back later, so a dialog is given one mode and keeps it.
void CSendFileWidget::setMode(int mode)
{
    m_mode = short(mode);
    if (mode == 0) {
        buildProjectModel();
        ui->labelSendShareTitle->setText(QStringLiteral("发送文件"));
        ui->btnOk->setText(QStringLiteral("发送"));
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab));
    } else if (mode == 1) {
        ui->labelSendShareTitle->setText(QStringLiteral("共享"));
        ui->btnOk->setText(QStringLiteral("共享"));
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_2));
    }
}

void CSendFileWidget::buildProjectModel()
{
    // A second call keeps the existing model together with its tick.
    if (m_projectModel)
        return;
    // The tree view is the parent and deletes the model with itself.
    m_projectModel = new QStandardItemModel(ui->prjTreeView);
    m_projectModel->setHorizontalHeaderLabels({QStringLiteral("项目名"), QStringLiteral("信息")});
    ui->prjTreeView->setModel(m_projectModel);
    ui->prjTreeView->setColumnWidth(0, 400);
    ui->prjTreeView->setColumnWidth(1, 100);
    ui->prjTreeView->header()->hide();
    // A copy: the manager rebuilds its list with every call.
    const QList<TaskBo> projects = CProjectManager::instance()->projectList();
    for (const TaskBo &project : projects) {
        appendProjectRow(project, false);
        // One level of sub-projects is listed; a sub-project's own subList is not read.
        for (const TaskBo &sub : project.subList)
            appendProjectRow(sub, true);
    }
    // Connected after the rows are in, so the slot hears only of later changes to them.
    connect(m_projectModel, &QStandardItemModel::itemChanged, this, &CSendFileWidget::onProjectItemChanged);
}

// A sub-project becomes a top-level row like its parent and differs only in its icon. The loops
// that look for ticks can therefore walk the model's rows without descending into children.
void CSendFileWidget::appendProjectRow(const TaskBo &project, bool subProject)
{
    auto *title = new QStandardItem(
        QIcon(subProject ? QStringLiteral(":/style/blue/index/project/project_child.png")
                         : QStringLiteral(":/style/blue/index/index_project_list_project.png")),
        project.summaryBean.title);
    title->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    title->setCheckState(Qt::Unchecked);
    title->setSizeHint(QSize(500, 40));
    // checkedProjectIds() reads the id back under this role.
    title->setData(project.summaryBean.id, kIdRole);
    title->setData(1, Qt::UserRole + 6);
    auto *info = new QStandardItem(QStringLiteral("%1人").arg(project.summaryBean.participant.size()));
    info->setFlags(Qt::ItemIsEnabled);
    m_projectModel->appendRow({title, info});
}

// Reacts to a tick being set; removing one returns at once, so having no project ticked is
// possible.
void CSendFileWidget::onProjectItemChanged(QStandardItem *item)
{
    if (item->column() != 0 || item->checkState() != Qt::Checked)
        return;
    // One target project: the new tick replaces the old one.
    const QSignalBlocker quiet(m_projectModel);
    for (int row = 0; row < m_projectModel->rowCount(); ++row) {
        QStandardItem *other = m_projectModel->item(row, 0);
        if (other != item && other->checkState() != Qt::Unchecked)
            other->setCheckState(Qt::Unchecked);
    }
    // The blocker also kept the model from telling the view about the cleared tick, so the repaint
    // is requested by hand.
    ui->prjTreeView->viewport()->update();
}

// Gives an empty list when the model was never built, as in mode 1.
QList<qint64> CSendFileWidget::checkedProjectIds() const
{
    QList<qint64> ids;
    if (!m_projectModel)
        return ids;
    for (int row = 0; row < m_projectModel->rowCount(); ++row) {
        QStandardItem *item = m_projectModel->item(row, 0);
        if (item->checkState() == Qt::Checked)
            ids.append(item->data(kIdRole).toLongLong());
    }
    return ids;
}

void CSendFileWidget::onBtnOkClicked()
{
    SendDocumentsRequest request;
    request.arcIds = m_ids;
    if (m_mode == 0) {
        const QList<qint64> projects = checkedProjectIds();
        if (projects.isEmpty())
            return;
        // onProjectItemChanged() leaves at most one row ticked, so the first id is the only one.
        request.taskId = projects.first();
        CDocumentCenter::instance()->sendToMainProject(0, request);
        close();
        return;
    }
    QList<SelectInfo> members;
    ui->personTreeView->checkedMembers(members);
    if (members.isEmpty()) {
        CTools::showTip(QStringLiteral("请选择共享的联系人"));
        return;
    }
    // A person checked in two groups is shared with once.
    for (const SelectInfo &member : qAsConst(members)) {
        // Duplicates are found by comparing the finished resource names, and the order of the
        // ticked members is kept.
        const QString resource = kPersonResource + QString::number(member.id);
        if (!request.resources.contains(resource))
            request.resources.append(resource);
    }
    CDocumentCenter::instance()->shareDocuments(2, request);
    close();
}
