/*
 * Lists a team's expense categories, with a button below them that leads to managing them. Show
 * opens the list and requests the categories; the answer for this team schedules a refresh, and
 * loadItems then reads them from the expense manager and fits the height to the row count. The
 * team id has to be set before Show, because the request and the lookup both use it.
 */
#include "cfliterfylxselectwidget.h"
#include "ui_cfliterselectwidget.h"

#include <core/records/bookkeepingrecords.h>
#include <data/business/cexpensemanager.h>
#include <widgets/logcategories.h>

#include <QDebug>
#include <QPushButton>
#include <algorithm>

CFliterFylxSelectWidget::CFliterFylxSelectWidget(QWidget *parent)
    : CFliterSelectWidget(parent)
{
    initFilter(6, 0, QStringLiteral("全部分类"), QStringLiteral("全部分类"), false);
    addManageButton();
    setFixedWidth(180);
    refreshHeight();
    connect(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist, this,
        &CFliterFylxSelectWidget::onResponseGetTdFylxList);
}

void CFliterFylxSelectWidget::addManageButton()
{
    m_manageButton = new QPushButton(QStringLiteral("管理分类"), ui->widget);
    // The style sheet below selects the button by this name, so the two must change together.
    m_manageButton->setObjectName(QStringLiteral("glflButton"));
    m_manageButton->setFixedHeight(42);
    m_manageButton->setCursor(Qt::PointingHandCursor);
    m_manageButton->setStyleSheet(QStringLiteral(
        "QPushButton#glflButton{background-color: #409cf2;color: #ffffff;border: 1px solid #409cf2;"
        "border-radius: 3px;font: 14px \"微软雅黑\";}"
        "QPushButton#glflButton:hover{background-color: #73bbff;border: 1px solid #73bbff;}"));
    ui->verticalLayout_3->addWidget(m_manageButton);
    // The click is forwarded signal to signal; opening the management page is left to the
    // listener.
    connect(m_manageButton, &QPushButton::clicked, this, &CFliterFylxSelectWidget::signal_glflclicked);
}

void CFliterFylxSelectWidget::setTeamId(qint64 id)
{
    // Only the id changes here; the rows stay those of the former team until the next load.
    if (id != m_sourceId)
        m_sourceId = id;
}

void CFliterFylxSelectWidget::Show()
{
    CFliterSelectWidget::Show();
    ui->listWidget->setFocus(Qt::OtherFocusReason);
    // Sent after the base class has shown the list, so the user sees the rows at hand while the
    // answer is on its way.
    CExpenseManager::instance()->requestListConsumptionType(m_sourceId, 0);
}

void CFliterFylxSelectWidget::loadItems()
{
    reloadCategories();
    // The height depends on the row count, so it is set again after the rows have changed.
    refreshHeight();
}

void CFliterFylxSelectWidget::reloadCategories()
{
    QList<ConsumptionTypeBean> categories;
    CExpenseManager::instance()->consumptionTypes(m_sourceId, categories, m_categoryKind);
    // Sorting by id keeps the rows in the same order from one refresh to the next, however the
    // manager lists them.
    std::stable_sort(categories.begin(), categories.end(),
        [](const ConsumptionTypeBean &a, const ConsumptionTypeBean &b) { return a.id < b.id; });
    QList<QPair<qint64, QString>> rows;
    for (const ConsumptionTypeBean &category : qAsConst(categories))
        rows.append({category.id, category.name});
    syncKeyedRows(rows);
}

void CFliterFylxSelectWidget::refreshHeight()
{
    // At most five rows show at once and the list scrolls for more. Three rows give a list of 126
    // px and a widget of 178 px; eight rows are capped at 210 and 262 px. The added 52 px cover
    // what lies outside the list, the manage button included, so an empty list still leaves the
    // button room.
    const int rows = qMin(ui->listWidget->count(), 5);
    ui->listWidget->setFixedHeight(rows * 42);
    const int height = rows * 42 + 52;
    setFixedHeight(height);
    qCDebug(lcWidgets) << "CFliterSelectWidget::refreshHeight ------------- widget text:" << m_currentText
                       << " height:" << height;
}

void CFliterFylxSelectWidget::onResponseGetTdFylxList(qlonglong tdid)
{
    // Answers for other teams are ignored; a matching one only schedules the refresh, and the rows
    // are not touched inside this slot.
    if (tdid == m_sourceId)
        scheduleRefresh();
}
