/*
 * Feeds the shared tree tab from the hub's team listing: requestTree asks for it, the inherited
 * onResponseQueryDocument takes the reply, and acceptsChild filters what goes under an entry. For
 * project entries the filter consults the project manager as well as the child's own type.
 */
#include "cmyteamswidget.h"
#include "ui_cmyteamswidget.h"

#include <core/methodtype.h>
#include <core/records/taskbo.h>
#include <data/documents/cdocumentcenter.h>
#include <data/projects/cprojectmanager.h>

CMyTeamsWidget::CMyTeamsWidget(QWidget *parent)
    : CDocTreeTab(parent)
    , ui(new Ui::CMyTeamsWidget)
{
    ui->setupUi(this);
    ui->gswjStackedWidget->setCurrentIndex(0);
    setupTab(DocTreeTabForm::of(ui.get(), ui->gswjStackedWidget), QStringLiteral("我的公司"), kTreeTopId);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_queryTeamdocument, this,
        &CMyTeamsWidget::onResponseQueryDocument);
}

CMyTeamsWidget::~CMyTeamsWidget() = default;

void CMyTeamsWidget::requestTree()
{
    CDocumentCenter::instance()->loadMoreTeamProjects(0);
}

// A company admits every folder; a project only its tree folders, and only
// when the user's projects hold it.
int CMyTeamsWidget::treeRequestKind() const
{
    return MethodType_QueryTeamDocment;
}

bool CMyTeamsWidget::acceptsChild(const DocumentRecord &entry, const DocumentRecord &child) const
{
    // showType 1 marks a project here. Its child with showType 2 is still refused when projectById
    // finds no record for taskId; the record's contents are not used.
    if (entry.showType != 1)
        return true;
    TaskBo project;
    return CProjectManager::instance()->projectById(project, entry.taskId, false) && child.showType == 2;
}

QString CMyTeamsWidget::treePicture(const DocumentRecord &, bool) const
{
    return QStringLiteral(":/style/blue/team/team32x32.png");
}
