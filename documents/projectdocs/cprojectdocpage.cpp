/*
 * Binds the shared owner document page to projects and adds the template import. The import runs
 * in steps: a click opens the dialog on the current project and folder, the dialog reports the tag
 * of what it sent, and the manager's later answer is matched against the stored tags before the
 * page reloads or shows a tip.
 */
#include "cprojectdocpage.h"

#include "cprjdocexplorerwidget.h"

#include <data/projects/cprojectmanager.h>
#include <documents/templates/cimporttemplatewidget.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

#include <QPushButton>

namespace {

COwnerDocPage::Setup projectSetup()
{
    COwnerDocPage::Setup setup;
    setup.pageTag = 0;
    setup.recycleKind = 13;
    setup.moveMode = 1;
    setup.permissionOwnerKind = 0;
    setup.newTitle = QStringLiteral("项目文档");
    return setup;
}

} // namespace

CProjectDocPage::CProjectDocPage(QWidget *parent)
    : COwnerDocPage(new CPrjDocExplorerWidget, projectSetup(), parent)
{
    setObjectName(QStringLiteral("CProjectDocPage"));
    resize(951, 527);
    explorer()->setHeaderColumns({{4, QStringLiteral("上传者"), 0}, {2, QStringLiteral("修改时间"), 0},
                                     {3, QStringLiteral("大小"), 80}},
        false);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CProjectDocPage::onResponseGetProjectDetial);
    QPushButton *importTemplates
        = addToolButton(QStringLiteral("btnImportTemplate"), QStringLiteral("导入模板"));
    connect(importTemplates, &QPushButton::clicked, this, &CProjectDocPage::onImportTemplateClicked);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_importtemplate, this,
        &CProjectDocPage::onImportAnswered);
}

void CProjectDocPage::onImportTemplateClicked()
{
    if (!isAdmin()) {
        CTools::showTip(QStringLiteral("只有项目管理员可以导入模板"));
        return;
    }
    auto *dialog = static_cast<CImportTemplateWidget *>(ShowWidgetByName<CImportTemplateWidget>(
        QStringLiteral("CImportTemplateWidget"), QStringLiteral("导入模板")));
    if (!dialog)
        return;
    dialog->setTarget(projectId(), currentFolderId());
    // If the same dialog comes back on a later click, a second connection would store each tag
    // twice, and one answer removes just one of them.
    connect(dialog, &CImportTemplateWidget::signal_importSent, this, &CProjectDocPage::onImportSent,
        Qt::UniqueConnection);
}

void CProjectDocPage::onImportSent(const QVariantMap &tag)
{
    // An answer whose tag is no map converts to an empty map, so a stored empty tag would match
    // answers to other requests.
    if (!tag.isEmpty())
        m_pendingImports.append(tag);
}

void CProjectDocPage::onImportAnswered(const QVariant &tag, bool ok, const QString &message)
{
    // The manager's signal also brings answers to imports sent elsewhere; tags are compared by
    // value, and a repeated answer finds nothing left to remove.
    if (!m_pendingImports.removeOne(tag.toMap()))
        return;
    if (ok)
        onRefresh();
    else
        CTools::showTip(message.isEmpty() ? QStringLiteral("导入模板失败") : message);
}

void CProjectDocPage::onRefresh()
{
    reloadCurrentFolder();
}

CPrjDocExplorerWidget *CProjectDocPage::list() const
{
    // The cast holds because the constructor hands the base page a CPrjDocExplorerWidget.
    return static_cast<CPrjDocExplorerWidget *>(explorer());
}

void CProjectDocPage::setProjectId(qint64 projectId)
{
    setOwner(projectId);
}

void CProjectDocPage::onResponseGetProjectDetial(qlonglong id)
{
    onOwnerDetail(id);
}

bool CProjectDocPage::ownerRecord(TaskBo &out) const
{
    return CProjectManager::instance()->projectById(out, ownerId(), false);
}
