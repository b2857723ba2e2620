/*
 * Builds the row of one task group and turns its two controls into actions. setTitle, setSummary
 * and setCollapsed fill it; the id kept by setSummary is what the button's signal and the press on
 * the label then carry. The widget collapses nothing itself: it only reports the button's new
 * state through signal_expand.
 */
#include "cgantttask.h"

#include "ganttmodel.h"

#include <app/mainpages/windowopeners.h>
#include <projects/csummarymanager.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CGanttTask::CGanttTask(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CGanttTask"));
    // Fills its 50-pixel row: a taller editor would cover the task below.
    resize(471, gantt::kGroupRowHeight);
    // A QWidget subclass paints the background of a style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#CGanttTask{background:#ffffff;}"
                       "QWidget#widget_bak{border:1px solid rgb(238,239,244);background:#edeff5;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 0);
    outer->setSpacing(0);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget_bak"));
    box->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 10, 0);
    m_label = new QLabel(tr("任务组名称"), box);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:rgb(102,102,102);"));
    m_label->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_label);
    row->addStretch();
    m_button = new QPushButton(box);
    m_button->setObjectName(QStringLiteral("pushButton"));
    m_button->setFixedSize(20, 20);
    m_button->setFlat(true);
    m_button->setCheckable(true);
    m_button->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;image:url(:/style/blue/team/team_crm_xinjian_listhead_shouqi_n.png);}"
        "QPushButton:checked{image:url(:/style/blue/team/team_crm_xinjian_listhead_shouqi_a.png);}"));
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &CGanttTask::on_pushButton_clicked);
    m_label->installEventFilter(this);
}

void CGanttTask::setTitle(const QString &title)
{
    // Text wider than 240 pixels ends in an ellipsis, so the tooltip carries the whole title.
    m_label->setText(m_label->fontMetrics().elidedText(title, Qt::ElideRight, 240));
    m_label->setToolTip(title);
}

void CGanttTask::setSummary(qint64 summaryId)
{
    m_summaryId = summaryId;
    ScheduleSummaryBo group;
    // Only a group that is found and has no items counts as empty; an unknown one does not.
    const bool empty = CSummaryManager::instance()->findItem(summaryId, group) && group.items.isEmpty();
    if (m_button->isHidden() != empty)
        m_button->setVisible(!empty);
}

void CGanttTask::setCollapsed(bool collapsed)
{
    // setChecked does not emit clicked, so setting the state here sends no signal_expand back.
    m_button->setChecked(collapsed);
}

void CGanttTask::on_pushButton_clicked(bool checked)
{
    // clicked comes after the toggle, so checked is already the wanted state: true asks to
    // collapse.
    emit signal_expand(checked, m_summaryId);
}

bool CGanttTask::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonPress) {
        windowopeners::planStatistics(m_summaryId);
        // The press ends here, so the label itself does not handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
