/*
 * Binds the shared tree tab to the hub's project listing: the constructor hands the form to
 * setupTab, requestTree starts the listing, and signal_response_querydocument brings its reply to
 * the inherited slot. The overrides decide which children appear and which picture an entry gets.
 */
#include "cmyprodocwidget.h"
#include "ui_cmyprodocwidget.h"

#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>

CMyProDocWidget::CMyProDocWidget(QWidget *parent)
    : CDocTreeTab(parent)
    , ui(new Ui::CMyProDocWidget)
{
    ui->setupUi(this);
    ui->xmwjStackedWidget->setCurrentIndex(1);
    // Needs setupUi to have run, since the form's widgets are collected here.
    setupTab(DocTreeTabForm::of(ui.get(), ui->xmwjStackedWidget), QStringLiteral("我的项目"), kRootId);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_querydocument, this,
        &CMyProDocWidget::onResponseQueryDocument);
}

CMyProDocWidget::~CMyProDocWidget() = default;

void CMyProDocWidget::requestTree()
{
    CDocumentCenter::instance()->loadMoreProjects(0);
}

int CMyProDocWidget::treeRequestKind() const
{
    return MethodType_QueryProjectDocment;
}

bool CMyProDocWidget::acceptsChild(const DocumentRecord &, const DocumentRecord &child) const
{
    return child.showType == 2;
}

QString CMyProDocWidget::treePicture(const DocumentRecord &entry, bool child) const
{
    // Any nonzero isGetInto gives the clickable picture, for project and child alike; only 0 gives
    // the other one.
    const bool clickable = entry.isGetInto != 0;
    if (child)
        return clickable ? QStringLiteral(":/style/blue/yunpan/yunpan_icon_son-item_n.png")
                         : QStringLiteral(":/style/blue/yunpan/yunpan_icon_son-item_notclickable.png");
    return clickable ? QStringLiteral(":/style/blue/yunpan/yunpan_icon_item_n.png")
                     : QStringLiteral(":/style/blue/yunpan/yunpan_icon_item_Not-clickable.png");
}
