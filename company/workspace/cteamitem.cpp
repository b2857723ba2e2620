#include "ui_cteamitem.h"
#include <company/workspace/cteamitem.h>

#include <widgets/teams/teambadge.h>

CTeamItem::CTeamItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamItem)
{
    ui->setupUi(this);
    // Names come from the service: shown as text, never as markup.
    ui->labelName->setTextFormat(Qt::PlainText);
    ui->label_fzr->setTextFormat(Qt::PlainText);
    ui->labelNumber->hide();
}

CTeamItem::~CTeamItem() = default;

void CTeamItem::setTeam(const TaskSummaryBean &summary)
{
    m_teamId = summary.id;
    const QString manager = QStringLiteral("公司负责人：%1").arg(summary.managerName);
    // Shown at once; elided to the label's width a moment later.
    ui->labelName->setText(summary.title);
    ui->labelName->setElidedText(summary.title);
    ui->label_fzr->setText(manager);
    ui->label_fzr->setElidedText(manager);
}

void CTeamItem::setCount(int count)
{
    teambadge::show(ui->labelNumber, count);
}
