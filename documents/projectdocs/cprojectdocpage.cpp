#include "cprojectdocpage.h"

#include "cprjdocexplorerwidget.h"

#include <data/cprojectmanager.h>
#include <documents/mergearea/ccombinerecwidget.h>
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
    QPushButton *mergeArea = addToolButton(QStringLiteral("btnCombineRec"), QStringLiteral("合并区"));
    connect(mergeArea, &QPushButton::clicked, this, &CProjectDocPage::onMergeAreaClicked);
}

void CProjectDocPage::onMergeAreaClicked()
{
    if (auto *area = static_cast<CCombineRecWidget *>(ShowWidgetByName<CCombineRecWidget>(
            QStringLiteral("CCombineRecWidget"), QStringLiteral("文档合并区"))))
        area->setProjectId(projectId());
}

CPrjDocExplorerWidget *CProjectDocPage::list() const
{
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
