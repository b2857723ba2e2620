#include "cwdrwitemwidget.h"

#include "taskinfoopener.h"

#include <projects/csummarymanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QString kOpenPicture = QStringLiteral(":/style/blue/wode/rw_status_open.png");
const QString kDonePicture = QStringLiteral(":/style/blue/wode/rw_status_done.png");
} // namespace

CWdRwItemWidget::CWdRwItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_status(new QLabel(this))
    , m_title(new QLabel(this))
    , m_end(new QLabel(this))
{
    setObjectName(QStringLiteral("CWdRwItemWidget"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QWidget#CWdRwItemWidget{background: white; border-bottom: 1px solid #eeeeee;}"
                       "QWidget#CWdRwItemWidget:hover{background: #f8f8f8;}"));
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setFixedSize(18, 18);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_end->setObjectName(QStringLiteral("endLabel"));
    QFont small(QStringLiteral("微软雅黑"));
    small.setPixelSize(12);
    m_end->setFont(small);
    m_end->setStyleSheet(QStringLiteral("color: #999999;"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(12);
    layout->addWidget(m_status);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_end);
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_isgointorw, this,
        &CWdRwItemWidget::onResponseIsGoIntoItem);
}

void CWdRwItemWidget::setTaskInfo(const ScheduleItemBean &task)
{
    m_task = task;
    m_status->setPixmap(QPixmap(isFinished() ? kDonePicture : kOpenPicture));
    const QString fullTitle = task.title;
    m_title->setToolTip(fullTitle);
    m_title->setText(fullTitle);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    font.setStrikeOut(isFinished());
    m_title->setFont(font);
    m_title->setStyleSheet(
        isFinished() ? QStringLiteral("color: #999999;") : QStringLiteral("color: #333333;"));
    m_end->setText(task.endDate.isValid()
            ? task.endDate.toString(QStringLiteral("MM-dd hh:mm")) + QStringLiteral(" 截止")
            : QString());
}

void CWdRwItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_task.id != 0 && !m_openPending) {
        m_openPending = true;
        CSummaryManager::instance()->isGetIntoItem(m_task.id, true);
    }
    QWidget::mousePressEvent(event);
}

void CWdRwItemWidget::onResponseIsGoIntoItem(qlonglong itemId, int code)
{
    if (!m_openPending || itemId != m_task.id)
        return;
    m_openPending = false;
    if (code != 0)
        return; // the manager has told the user why
    const int source
        = m_task.tCategory == 0 ? CSummaryManager::kProjectOwner : CSummaryManager::kCompanyOwner;
    taskinfo::open(QStringLiteral("任务详情"), source, m_task.taskId, m_task.resourceId, m_task.id);
}

void CWdRwItemWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), underMouse() ? QColor(0xf8, 0xf8, 0xf8) : QColor(Qt::white));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xee, 0xee, 0xee));
}

bool CWdRwItemWidget::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(event);
}
