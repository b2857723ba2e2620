/*
 * Shows one row in the form its kind selects: each kind has a page of the stacked widget, and the
 * text and icon calls act on the label of that page. setKind therefore has to come before setText
 * and setIcon, which branch on the stored kind. setType only looks up and stores a pair of icon
 * styles; setSelected later switches the icon between them and changes the name's style with it.
 * The count badge is independent of the kind.
 */
#include "ui_cteamworkitem.h"
#include <company/workspace/cteamworkitem.h>

#include <widgets/teams/teambadge.h>

#include <QHash>
#include <QPair>

namespace {

constexpr int kCompanyNameWidth = 120;

QString iconStyle(const QString &picture)
{
    return QStringLiteral("image: url(:/style/blue/%1);").arg(picture);
}

// Normal and selected icon of each work type.
const QHash<int, QPair<QString, QString>> &typeIcons()
{
    // Built on the first call and then shared by every row. The codes missing here, such as 5 or
    // 8, get a pair of empty styles from value().
    static const QHash<int, QPair<QString, QString>> icons {
        {2, {iconStyle("team/company.png"), iconStyle("team/company_a.png")}},
        {3, {iconStyle("team/file.png"), iconStyle("team/file_a.png")}},
        {18, {iconStyle("team/company_task.png"), iconStyle("team/company_task_a.png")}},
        {4,
            {iconStyle("team/team_sidebar_icon_organization_n_h.png"),
                iconStyle("team/team_sidebar_icon_organization_a.png")}},
        {6, {iconStyle("shenpi/Myteam_Launch.png"), iconStyle("shenpi/Myteam_Launch_a.png")}},
        {7, {iconStyle("shenpi/Myteam_approval.png"), iconStyle("shenpi/Myteam_approval_a.png")}},
        {9,
            {iconStyle("team/team_sidebar_icon_client_n_h.png"),
                iconStyle("team/team_sidebar_icon_client_a.png")}},
        {11,
            {iconStyle("common/team_sidebar_icon_human_n_h.png"),
                iconStyle("common/team_sidebar_icon_human_a.png")}},
        {12,
            {iconStyle("team/team_sidebar_icon_projectStatics_n_h.png"),
                iconStyle("team/team_sidebar_icon_projectStatics_a.png")}},
        // For these three the "_h" picture is the normal one.
        {14, {iconStyle("team/team_sidebar_khgl_h.png"), iconStyle("team/team_sidebar_khgl_n.png")}},
        {15, {iconStyle("team/team_sidebar_gpgl_h.png"), iconStyle("team/team_sidebar_gpgl_n.png")}},
        {16, {iconStyle("team/team_sidebar_khtj_h.png"), iconStyle("team/team_sidebar_khtj_n.png")}},
    };
    return icons;
}

} // namespace

CTeamWorkItem::CTeamWorkItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTeamWorkItem)
{
    ui->setupUi(this);
    ui->labelNumber->hide();
    // Company names come from the service: text, never markup.
    ui->labelteamName->setTextFormat(Qt::PlainText);
    // The form's own style is kept here because setSelected overwrites it and needs it back when
    // the row is deselected.
    m_nameStyle = ui->labelItemName->styleSheet();
}

CTeamWorkItem::~CTeamWorkItem() = default;

void CTeamWorkItem::setKind(int kind)
{
    m_kind = kind;
    // A kind outside the enum lands on page 1, the work type, which matches the default branches
    // of setText and text.
    ui->stackedWidget->setCurrentIndex(kind == KindHeader ? 0 : kind == KindCompany ? 2 : 1);
}

void CTeamWorkItem::setText(const QString &text)
{
    switch (m_kind) {
    case KindHeader:
        ui->labelTypeName->setText(text);
        break;
    case KindCompany: {
        const QFontMetrics metrics(ui->labelteamName->font());
        // The label holds the shortened name, so text() returns that one for a company and not the
        // full name passed in.
        ui->labelteamName->setText(metrics.elidedText(text, Qt::ElideRight, kCompanyNameWidth));
        ui->labelteamName->setToolTip(text.toHtmlEscaped());
        break;
    }
    default:
        ui->labelItemName->setText(text);
        break;
    }
}

QString CTeamWorkItem::text() const
{
    switch (m_kind) {
    case KindHeader:
        return ui->labelTypeName->text();
    case KindCompany:
        return ui->labelteamName->text();
    default:
        return ui->labelItemName->text();
    }
}

void CTeamWorkItem::setIcon(const QString &style)
{
    if (m_kind == KindWorkType)
        ui->labelIcon->setStyleSheet(style);
}

void CTeamWorkItem::setType(int type)
{
    m_type = type;
    // Nothing is repainted here: the stored styles reach the icon label at the next setSelected.
    const auto icons = typeIcons().value(type);
    m_normalIcon = icons.first;
    m_selectedIcon = icons.second;
}

void CTeamWorkItem::setSelected(bool selected)
{
    // The list calls setSelected on all its rows, headers included; this check leaves those
    // untouched and their isSelected() false.
    if (m_kind != KindWorkType)
        return;
    m_selected = selected;
    ui->labelIcon->setStyleSheet(selected ? m_selectedIcon : m_normalIcon);
    ui->labelItemName->setStyleSheet(
        selected ? QStringLiteral("font: 14px \"微软雅黑\";color: #333333; ") : m_nameStyle);
}

void CTeamWorkItem::setCount(int count)
{
    teambadge::show(ui->labelNumber, count);
}

bool CTeamWorkItem::isCountShown() const
{
    // isHidden() reads the label's own flag. isVisible() would also be false whenever the row or
    // its window is not on screen.
    return !ui->labelNumber->isHidden();
}

QString CTeamWorkItem::countText() const
{
    return ui->labelNumber->text();
}
