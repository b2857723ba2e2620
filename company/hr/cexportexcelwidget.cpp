/*
 * Collects a scope, a year and perhaps a month, and hands them to the shared download worker as
 * one request. setCompany comes first, since it stores the company id the request carries and
 * fills the scope box. The two period buttons act as a pair whose state decides whether the month
 * is shown and sent. Each started download leaves its key in m_running, and the worker's finish
 * signal is matched against that set before a tip appears.
 */
#include <company/hr/cexportexcelwidget.h>

#include <company/hr/hrforms.h>
#include <company/organization/orgforms.h>
#include <core/formathelpers.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/ctools.h>

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The font name is not ASCII, so combo() has to decode this narrow literal with fromUtf8;
// fromLatin1 would garble it.
const char kComboStyle[] = "QComboBox{background:#f8f8fc;border:1px solid #dbdbdb;border-radius:2px;"
                           "font:14px \"微软雅黑\";color:#666666;padding-left:10px;}"
                           "QComboBox::drop-down{width:30px;border:none;}"
                           "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
                           "QComboBox::down-arrow:hover{image:url(:/style/blue/signin/drop_down_icon.png);}";

// The two halves sit side by side with no spacing. The right one drops its left border so that one
// 1px line parts them, not two, and the rule works because border-left:none follows the general
// border in the same block.
QString switchStyle(bool left)
{
    return QStringLiteral("QPushButton{background:#ffffff;color:#999999;font:12px \"微软雅黑\";"
                          "border:1px solid #dbdbdb;%1}"
                          "QPushButton:hover,QPushButton:checked{background:#73bbff;color:#ffffff;"
                          "border-color:#73bbff;}")
        .arg(left ? QStringLiteral("border-top-left-radius:3px;border-bottom-left-radius:3px;")
                  : QStringLiteral(
                      "border-left:none;border-top-right-radius:3px;border-bottom-right-radius:3px;"));
}

QComboBox *combo(QWidget *parent, const char *name, int minWidth, int height)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumSize(minWidth, height);
    box->setStyleSheet(QString::fromUtf8(kComboStyle));
    return box;
}

QLabel *caption(const QString &text, QWidget *parent, const char *color)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:%1;").arg(QLatin1String(color)));
    return label;
}

} // namespace

CExportExcelWidget::CExportExcelWidget(QWidget *parent)
    : CUserDialog(parent)
{
    QVBoxLayout *column
        = hrforms::dialogFrame(this, "CExportExcelWidget", QSize(600, 400), QStringLiteral("导出Excel"));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#widget_2{background:#ffffff;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(40, 30, 40, 50);
    bodyColumn->setSpacing(12);
    bodyColumn->addWidget(caption(QStringLiteral("导出成员："), body, "#666666"));
    m_scope = combo(body, "cyComboBox", 200, 40);
    m_scope->setFixedHeight(40);
    bodyColumn->addWidget(m_scope);

    auto *periodRow = new QHBoxLayout;
    periodRow->setContentsMargins(0, 12, 0, 0);
    periodRow->setSpacing(0);
    m_yearButton = new QPushButton(QStringLiteral("年度统计"), body);
    m_yearButton->setObjectName(QStringLiteral("ydtjButton"));
    m_monthButton = new QPushButton(QStringLiteral("月份统计"), body);
    m_monthButton->setObjectName(QStringLiteral("monthtjButton"));
    // The buttons are checkable but share no exclusive group; the two click handlers below keep
    // exactly one of them checked.
    for (QPushButton *button : {m_yearButton, m_monthButton}) {
        button->setCheckable(true);
        button->setFixedSize(72, 28);
        button->setCursor(Qt::PointingHandCursor);
    }
    m_yearButton->setStyleSheet(switchStyle(true));
    m_monthButton->setStyleSheet(switchStyle(false));
    // Starts in month mode, which agrees with the month box being visible from the start.
    // setChecked does not emit clicked, so no handler would hide or show the box here.
    m_monthButton->setChecked(true);
    periodRow->addWidget(m_yearButton);
    periodRow->addWidget(m_monthButton);
    periodRow->addStretch(1);
    bodyColumn->addLayout(periodRow);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(20);
    m_year = combo(body, "yearComboBox", 250, 38);
    m_month = combo(body, "monthComboBox", 250, 38);
    choices->addWidget(m_year);
    choices->addWidget(m_month);
    bodyColumn->addLayout(choices);
    auto *hint = caption(QStringLiteral("将会导出所选成员的工作状态和工时统计"), body, "#999999");
    hint->setObjectName(QStringLiteral("label_2"));
    hint->setContentsMargins(0, 15, 0, 0);
    bodyColumn->addWidget(hint);
    bodyColumn->addStretch(1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_export = orgforms::button(
        body, "exportButton", QStringLiteral("导出Excel"), 90, 34, orgforms::kAccentButtonStyle);
    m_export->setFixedSize(90, 34);
    buttonRow->addWidget(m_export);
    bodyColumn->addLayout(buttonRow);
    column->addWidget(body, 1);

    // Newest year first, so the current year is the preselected entry. With a service date in 2024
    // the box runs from 2024 down to 2010, 15 entries.
    const int thisYear = serviceToday().year();
    for (int year = thisYear; year >= 2010; --year)
        m_year->addItem(QString::number(year), year);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QString::number(month), month);

    connect(m_export, &QPushButton::clicked, this, &CExportExcelWidget::onBtnExportClicked);
    connect(m_yearButton, &QPushButton::clicked, this, &CExportExcelWidget::on_ydtjButton_clicked);
    connect(m_monthButton, &QPushButton::clicked, this, &CExportExcelWidget::on_monthtjButton_clicked);
    // Queued: the worker reports on its own thread, and a target that cannot
    // be opened is reported before the key is returned to us.
    connect(CDownLoader::instance(), &CDownLoader::signal_itemfinished, this,
        &CExportExcelWidget::onItemFinished, Qt::QueuedConnection);
}

void CExportExcelWidget::setCompany(qint64 companyId)
{
    m_companyId = companyId;
    fillScope();
}

void CExportExcelWidget::fillScope()
{
    // Clearing first lets the scope be refilled for another company without doubled entries. It
    // also puts the choice back to the first entry, whose id 0 stands for all members.
    m_scope->clear();
    m_scope->addItem(QStringLiteral("全部成员"), 0);
    QList<MemberGroupBean> departments;
    // When the lookup yields nothing usable, the all-members entry is still there and an export
    // remains possible.
    if (CDepartmentManager::instance()->departmentList(m_companyId, departments)) {
        for (const MemberGroupBean &department : qAsConst(departments))
            m_scope->addItem(department.name, qlonglong(department.id));
    }
}

void CExportExcelWidget::on_ydtjButton_clicked(bool checked)
{
    // The click has already toggled the button, so false means the active half was clicked again.
    // It is checked once more, otherwise neither period would be selected. setChecked emits no
    // clicked signal, so this does not call itself.
    if (!checked) {
        m_yearButton->setChecked(true);
        return;
    }
    m_monthButton->setChecked(false);
    // Hiding keeps the chosen month, so it is still selected when the user returns to month mode.
    m_month->hide();
}

void CExportExcelWidget::on_monthtjButton_clicked(bool checked)
{
    // Same rule as for the year button: the active half cannot be switched off by clicking it.
    if (!checked) {
        m_monthButton->setChecked(true);
        return;
    }
    m_yearButton->setChecked(false);
    m_month->show();
}

// fileName must not be null, as it is written in both modes. The checked button decides, not the
// visibility of the month box. Year 2024 with month 3 gives "工时统计20243.xls", the month unpadded,
// and request.month 3; in year mode the name is "工时统计2024.xls" and request.month keeps its
// default.
MemberDynamicExport CExportExcelWidget::exportRequest(QString *fileName) const
{
    MemberDynamicExport request;
    request.companyId = m_companyId;
    request.departmentId = m_scope->currentData().toLongLong();
    const QString year = m_year->currentText();
    request.year = year.toInt();
    if (m_monthButton->isChecked()) {
        const QString month = m_month->currentText();
        *fileName = QStringLiteral("工时统计%1%2.xls").arg(year, month);
        request.month = month.toInt();
    } else {
        *fileName = QStringLiteral("工时统计%1.xls").arg(year);
    }
    return request;
}

void CExportExcelWidget::onBtnExportClicked()
{
    QString fileName;
    // The choices are read before the save dialog opens, because that dialog needs the proposed
    // name.
    const MemberDynamicExport request = exportRequest(&fileName);
    const QString path = chooseSaveFilePath(fileName);
    if (path.isEmpty())
        return;
    // An empty key means that no download was started, so the failure is told at once. Otherwise
    // the key is kept; the button stays enabled, so several exports may be running side by side.
    const QString key = CDownLoader::instance()->downloadMemberDynamicExcel(request, path);
    if (key.isEmpty())
        CTools::showTip(QStringLiteral("导出失败，请稍后重试"));
    else
        m_running.insert(key);
}

void CExportExcelWidget::onItemFinished(const QString &key, bool ok, const QString &refusal)
{
    // The worker is shared, so ends of downloads started elsewhere arrive here too and are
    // dropped. Removing the key in the same step also means that one download gives at most one
    // tip.
    if (!m_running.remove(key))
        return;
    // The service's own reason (too many rows for one sheet, say) where it gave one.
    CTools::showTip(ok          ? QStringLiteral("导出成功！")
            : refusal.isEmpty() ? QStringLiteral("导出失败，请稍后重试")
                                : refusal);
}
