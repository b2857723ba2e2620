/*
 * Keeps one list row for each company except the current one, in step with the companies manager's
 * cached list. setCurrentTeam() and every arrival of the list run the same update, which drops
 * stale rows, adds or renames the others, sorts, and fits the height. m_items finds a row by
 * company id, while m_rows creates the row widgets on demand. A click reports the id and hides the
 * pop-up.
 */
#include "ui_cteamswitchwidget.h"
#include <company/workspace/cteamswitchwidget.h>

#include <company/workspace/cteamworkitem.h>
#include <data/organisation/cteammanager.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>

namespace {

constexpr int kMaxVisibleRows = 10;

} // namespace

CTeamSwitchWidget::CTeamSwitchWidget(QWidget *parent)
    : CTeamPopup(parent)
    , ui(new Ui::CTeamSwitchWidget)
{
    ui->setupUi(this);
    ui->emptylabel->hide();
    ui->listWidget->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar{background:transparent; width: 10px;}QScrollBar::handle{ background:lightgray; "
        "border:2px "
        "solid transparent; border-radius:5px; }QScrollBar::handle:hover{ background:gray; "
        "}QScrollBar::sub-line{ background:transparent; }QScrollBar::add-line{ background:transparent; }"));
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CTeamSwitchWidget::onItemClicked);
    // Runs when a row needs its widget, which may be long after the item was added, so the name is
    // taken from the item's text.
    m_rows = new LazyRowWidgets(ui->listWidget, kRowHeight, [this](QListWidgetItem *item) {
        auto *row = new CTeamWorkItem(ui->listWidget);
        row->setKind(CTeamWorkItem::KindCompany);
        row->setText(item->text());
        return row;
    });
    connect(ui->pushButton, &QPushButton::clicked, this, &CTeamSwitchWidget::signal_createteamclicked);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CTeamSwitchWidget::onResponseGetProjects);
}

CTeamSwitchWidget::~CTeamSwitchWidget() = default;

QListWidget *CTeamSwitchWidget::listWidget() const
{
    return ui->listWidget;
}

void CTeamSwitchWidget::setCurrentTeam(qint64 teamId)
{
    m_currentTeamId = teamId;
    onResponseGetProjects();
}

void CTeamSwitchWidget::onItemClicked(QListWidgetItem *item)
{
    // The signal goes first and the item is not touched afterwards, since a receiver may change
    // the current company and so delete this very row.
    emit signal_teamitemclicked(item->data(kIdRole).toLongLong());
    hide();
}

void CTeamSwitchWidget::removeRow(qint64 teamId)
{
    // take() yields null for an id without a row, which makes removal harmless for the current
    // company. m_rows must forget the item before it is deleted, or it would keep a dangling
    // pointer.
    QListWidgetItem *item = m_items.take(teamId);
    if (!item)
        return;
    m_rows->forget(item);
    delete item;
}

void CTeamSwitchWidget::onResponseGetProjects()
{
    const QList<TaskBo> companies = CTeamManager::instance()->teamList();
    QSet<qint64> ids;
    for (const TaskBo &company : companies)
        ids.insert(company.summaryBean.id);
    removeRow(m_currentTeamId);
    // keys() returns a copy, so removeRow() may change m_items during the loop.
    for (qint64 id : m_items.keys()) {
        if (!ids.contains(id))
            removeRow(id);
    }
    for (const TaskBo &company : companies) {
        const qint64 id = company.summaryBean.id;
        // The company that was current before is no longer skipped and gets a row again.
        if (id == m_currentTeamId)
            continue;
        QListWidgetItem *item = m_items.value(id);
        if (!item) {
            item = new QListWidgetItem(ui->listWidget);
            item->setSizeHint(QSize(0, kRowHeight));
            item->setData(kKindRole, int(CTeamWorkItem::KindCompany));
            item->setData(kIdRole, id);
            // The item's own text is needed for sorting but must not show through beneath the row
            // widget that displays the name.
            item->setForeground(Qt::transparent);
            m_items.insert(id, item);
        }
        // The row's text is the sort key: the companies by name.
        item->setText(company.summaryBean.title);
        // Null while the row has no widget yet; it will then pick up the new text when it is
        // created.
        if (auto *row = static_cast<CTeamWorkItem *>(m_rows->widget(item)))
            row->setText(company.summaryBean.title);
    }
    ui->listWidget->sortItems(Qt::AscendingOrder);

    const int n = m_items.size();
    ui->emptylabel->setVisible(n == 0);
    ui->listWidget->setVisible(n > 0);
    // Three companies give three rows plus 70 pixels; 25 give ten rows plus 70, and the rest
    // scroll. The empty notice has a fixed height.
    setFixedHeight(n > 0 ? qMin(n, kMaxVisibleRows) * kRowHeight + 70 : 118);
    ui->listWidget->clearSelection();
    // Comes last because sorting and resizing change which rows are in view.
    m_rows->refresh();
}

void CTeamSwitchWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    // A 200 by 300 widget gets a body of 190 by 280 at (5, 15): 5 pixels stay free for the shadow
    // at the sides and bottom, 15 on top for the arrow.
    const QRectF body(5, 15, w - 10, h - 20);
    for (int i = 0; i < 5; ++i) {
        // The outlines grow by a pixel each while the alpha falls through 40, 30, 20, 10 and 0,
        // which fades the shadow outwards.
        painter.setPen(QColor(0, 0, 0, 40 - 10 * i));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(body.adjusted(-i - 1, -i - 1, i + 1, i + 1), 3, 3);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(body, 3, 3);
    for (int k = 0; k < 5; ++k) {
        painter.setPen(QColor(0, 0, 0, 30 - 6 * k));
        painter.drawLine(QPointF(w / 2 - 10 - k, 15), QPointF(w / 2, 5 - k));
        painter.drawLine(QPointF(w / 2, 5 - k), QPointF(w / 2 + 10 + k, 15));
    }
    QPainterPath arrow;
    arrow.moveTo(w / 2, 5);
    // The base lies at 16, one pixel inside the body, so the white fill covers the seam between
    // arrow and body.
    arrow.lineTo(w / 2 - 10, 16);
    arrow.lineTo(w / 2 + 10, 16);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(arrow, Qt::white);
    QWidget::paintEvent(event);
}
