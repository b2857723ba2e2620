/*
 * Draws one task-group row and turns mouse presses into either a group pick or the opening of the
 * shared menu. An event filter on the face, the name and the more icon tells the two apart. The
 * row keeps its own copy of the group, which setGroup replaces; manager answers for the same id
 * pass through onResponseUpdateRwJh, which reads the record back with findItem and calls setGroup
 * again.
 */
#include "crwjhitemwidget.h"

#include "ctaskcontrolwidget.h"

#include <projects/csummarymanager.h>
#include <projects/looks/rowlooks.h>
#include <projects/tasklooks.h>

#include <widgets/controls/celidedlabel.h>
#include <widgets/cwidgetmanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The QPointer turns null by itself when the menu is destroyed, for instance with its parent main
// window, so the next click builds a new one instead of using a dangling pointer.
QPointer<CTaskControlWidget> &menuOfRows()
{
    static QPointer<CTaskControlWidget> menu;
    return menu;
}

} // namespace

CRwjhItemWidget::CRwjhItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CRwjhItemWidget"));
    setMinimumWidth(100);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_face = new QWidget(this);
    m_face->setObjectName(QStringLiteral("widget"));
    m_face->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(m_face);
    auto *row = new QHBoxLayout(m_face);
    row->setContentsMargins(20, 0, 10, 1);
    row->setSpacing(20);
    m_name = new CElidedLabel(m_face);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setText(QStringLiteral("任务名称"));
    m_name->setCursor(Qt::PointingHandCursor);
    m_more = new QLabel(m_face);
    m_more->setObjectName(QStringLiteral("label_more"));
    m_more->setFixedSize(40, 40);
    m_more->setAlignment(Qt::AlignCenter);
    row->addWidget(m_name, 1);
    row->addWidget(m_more);
    setStyleSheet(QStringLiteral(
        "QWidget#widget{border-bottom:1px solid #dddddd;background:#fcfdff;}"
        "QWidget#widget:hover{background:#9099a2;}"
        "QWidget#widget[status=\"selected\"]{background:#9099a2;}"
        "QLabel#label_name{font:14px \"微软雅黑\";color:#666666;background:transparent;}"
        "QLabel#label_name[status=\"selected\"]{color:#ffffff;}"
        "QLabel#label_more{image:url(:/style/blue/common/more_icon_n.png);background:transparent;}"
        "QLabel#label_more[status=\"selected\"]{image:url(:/style/blue/common/more_icon_a.png);}"));
    m_name->installEventFilter(this);
    m_face->installEventFilter(this);
    m_more->installEventFilter(this);
    setSelected(false);
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(
        tasks, &CSummaryManager::signal_response_updaterwjh, this, &CRwjhItemWidget::onResponseUpdateRwJh);
    connect(
        tasks, &CSummaryManager::signal_response_getrwjhinfo, this, &CRwjhItemWidget::onResponseGetRwjhInfo);
}

CTaskControlWidget *CRwjhItemWidget::sharedMenu()
{
    return menuOfRows();
}

void CRwjhItemWidget::setGroup(const ScheduleSummaryBean &group)
{
    m_group = group;
    m_name->setElidedText(group.title);
    // The right to edit is judged from the group's own record, so it is checked again whenever
    // that record is replaced.
    updateMoreVisible();
    update();
}

void CRwjhItemWidget::updateMoreVisible()
{
    m_more->setVisible(tasklooks::currentUserMayEditGroup(m_group));
}

void CRwjhItemWidget::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    const QString status = selected ? QStringLiteral("selected") : QStringLiteral("normal");
    // The style sheet matches status on the face, the icon and the name separately, so all three
    // need the same value or the row would show a mixed look.
    for (QWidget *part :
        {static_cast<QWidget *>(m_face), static_cast<QWidget *>(m_more), static_cast<QWidget *>(m_name)})
        rowlooks::setStatus(part, status);
}

// A press on the more icon is consumed, so it does not travel up to the face and also pick the
// group. Presses on the face or name emit the pick at once, without waiting for the release. The
// menu opens on the release that follows a press on the icon, with m_morePressed linking the two.
bool CRwjhItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_more) {
            m_morePressed = true;
            return true;
        }
        if (watched == m_face || watched == m_name)
            emit signal_rwjhclicked(m_group.id);
    }
    if (watched == m_more && event->type() == QEvent::MouseButtonRelease && m_morePressed) {
        m_morePressed = false;
        onBtnMoreClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CRwjhItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_morePressed) {
        m_morePressed = false;
        onBtnMoreClicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CRwjhItemWidget::onBtnMoreClicked()
{
    QPointer<CTaskControlWidget> &menu = menuOfRows();
    if (!menu)
        menu = new CTaskControlWidget(CWidgetManager::instance()->mainWindow());
    ScheduleSummaryBo bo;
    // The menu works on the row's current copy of the group; no other field of the Bo is set here.
    bo.summaryBean = m_group;
    menu->toggleUnder(m_more, bo, true);
}

// Hidden rows and other groups' ids are skipped. If findItem fails the old copy stays on show.
void CRwjhItemWidget::onResponseUpdateRwJh(qlonglong groupId)
{
    ScheduleSummaryBo fresh;
    if (isVisible() && groupId == m_group.id && CSummaryManager::instance()->findItem(groupId, fresh))
        setGroup(fresh.summaryBean);
}

void CRwjhItemWidget::onResponseGetRwjhInfo(qlonglong groupId, int code)
{
    Q_UNUSED(code)
    onResponseUpdateRwJh(groupId);
}
