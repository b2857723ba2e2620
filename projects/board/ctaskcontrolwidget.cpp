/*
 * Shows a three-row popup for one task group and turns its clicks into requests to the task
 * manager. toggleUnder places the popup and copies the caller's group into m_group, the record
 * that the click handlers and the answer handler work on. Details and edit set a pending flag, ask
 * for a fresh record and hide; onResponseGetRwjhInfo later matches the answer to m_group and opens
 * what the flags ask for. Deletion goes through a warning dialog first, and its outcome is
 * reported when the service answers. The popup therefore has to outlive its own hiding, because
 * the answers arrive while it is out of sight.
 */
#include "ctaskcontrolwidget.h"

#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/taskreply.h>

#include <core/methodtype.h>

#include <app/mainpages/windowopeners.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/popupdismissal.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kGoneText = QStringLiteral("无法访问，因为当前任务组已被删除！");

} // namespace

CTaskControlWidget::CTaskControlWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTaskControlWidget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    translucency::makeTranslucent(this);
    // The fixed size lets placeUnder compute a position before the popup has been shown or laid
    // out.
    setFixedSize(kWidth, kHeight);
    // The selectors match the row names passed to addRow, so renaming a row there silently loses
    // its white background and hover colour.
    setStyleSheet(QStringLiteral("QWidget#widget,QWidget#widget_2,QWidget#widget_3{background:white;}"
                                 "QWidget#widget:hover,QWidget#widget_2:hover,QWidget#widget_3:hover"
                                 "{background:#f8f8f8;}"
                                 "QPushButton{border:none;background:transparent;color:#666666;"
                                 "font:14px \"微软雅黑\";text-align:left;}"));
    // This layout has to exist before the first addRow call, which appends its row to it. The
    // margins leave 170 - 17 - 7 = 146 px of height, enough for three rows of at most 48 px (144).
    auto *column = new QVBoxLayout(this);
    // Inside the bubble: under the arrow, above the shadow.
    column->setContentsMargins(5, 17, 5, 7);
    column->setSpacing(0);
    QPushButton *details
        = addRow("widget_3", "label_3", QStringLiteral("image: url(:/style/blue/team/team_task_detial.png);"),
            "btnCkxq", QStringLiteral("任务组详情"));
    QPushButton *edit
        = addRow("widget", "label", QStringLiteral("image: url(:/style/blue/team/team_task_edit.png);"),
            "btnBjJh", QStringLiteral("编辑任务组"));
    QPushButton *remove
        = addRow("widget_2", "label_2", QStringLiteral("image: url(:/style/blue/team/team_task_delete.png);"),
            "btnDelete", QStringLiteral("删除任务组"));
    connect(details, &QPushButton::clicked, this, &CTaskControlWidget::onBtnCkxqClicked);
    connect(edit, &QPushButton::clicked, this, &CTaskControlWidget::onBtnBjjhClicked);
    connect(remove, &QPushButton::clicked, this, &CTaskControlWidget::onBtnDeleteClicked);
    // The manager is shared, so answers to requests made elsewhere arrive here too; the slot
    // filters them by group id.
    connect(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhinfo, this,
        &CTaskControlWidget::onResponseGetRwjhInfo);
    // Paired with removeHandler in the destructor, so that the registry is not left with a pointer
    // to a destroyed popup.
    CCapturerManager::instance()->addHandler(this);
    // An explicit hide keeps the popup from appearing together with its parent when the parent is
    // first shown.
    hide();
}

CTaskControlWidget::~CTaskControlWidget()
{
    CCapturerManager::instance()->removeHandler(this);
}

// Builds one row and appends it to the popup's layout, so the order of calls is the order on
// screen. Only the returned button reports clicks; the icon beside it is a plain label, although
// the hover colour covers the whole row.
QPushButton *CTaskControlWidget::addRow(const char *rowName, const char *iconName, const QString &icon,
    const char *buttonName, const QString &text)
{
    auto *row = new QWidget(this);
    row->setObjectName(QLatin1String(rowName));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setMaximumHeight(48);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 10, 0);
    layout->setSpacing(10);
    auto *picture = new QLabel(row);
    picture->setObjectName(QLatin1String(iconName));
    picture->setFixedSize(16, 16);
    picture->setStyleSheet(icon);
    auto *button = new QPushButton(text, row);
    button->setObjectName(QLatin1String(buttonName));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(picture);
    layout->addWidget(button, 1);
    // The local variable named layout hides the method of that name, hence the explicit this.
    this->layout()->addWidget(row);
    return button;
}

void CTaskControlWidget::copySummaryRecord(const ScheduleSummaryBo &group)
{
    m_group = group;
}

QPoint CTaskControlWidget::placeUnder(const QWidget *icon, bool keepInside) const
{
    QWidget *host = parentWidget();
    const QPoint global = icon->mapToGlobal(QPoint(0, 0));
    // The popup's middle goes under the icon's middle: an icon 20 wide at global x 500 gives 500 +
    // 10 - 73 = 437, and the arrow tip drawn at 73 lands on 510.
    QPoint at(global.x() + icon->width() / 2 - width() / 2, global.y() + icon->height() - 10);
    // Global coordinates become the parent's, which is what move() expects of a child widget.
    // Without a parent they stay global.
    if (host)
        at -= host->mapToGlobal(QPoint(0, 0));
    // With a parent 600 high and a top at 500, only 100 px remain for the 170 px popup, so the top
    // moves up to 430.
    if (keepInside && host && host->height() - at.y() < kHeight)
        at.setY(host->height() - kHeight);
    return at;
}

void CTaskControlWidget::toggleUnder(QWidget *icon, const ScheduleSummaryBo &group, bool keepInside)
{
    m_opener = icon;
    move(placeUnder(icon, keepInside));
    if (isVisible()) {
        hide();
        return;
    }
    // The record is replaced only when the popup opens. A click that closes it leaves m_group
    // alone, and an answer still on its way can be matched.
    copySummaryRecord(group);
    show();
    raise();
}

void CTaskControlWidget::handleCapturedWindow(QWidget *target)
{
    if (!isVisible())
        return;
    // A null target passes this test and the next one, and so closes the popup.
    if (target && (target == this || isAncestorOf(target) || target == m_opener))
        return;
    // The window that became active is the main window holding the popup.
    if (target && target->isWindow() && target == window())
        return;
    hide();
}

bool CTaskControlWidget::event(QEvent *event)
{
    if (dismissesPopup(event))
        hide();
    return QWidget::event(event);
}

// Paints the bubble, its shadow and the arrow by hand, in that order, because each later step
// covers part of an earlier one. At 146 x 170 the bubble is the rectangle at (5, 15) sized 136 x
// 150.
void CTaskControlWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(5, 15, w - 10, h - 20), 3, 3);
    painter.fillPath(bubble, Qt::white);
    // Five outlines, each one pixel further out and fainter, make the shadow: alpha 40, 30, 20,
    // 10, 0. The outermost starts at (1, 11), still inside the widget.
    for (int i = 0; i < 5; ++i) {
        painter.setPen(QColor(0, 0, 0, 40 - 10 * i));
        painter.drawRoundedRect(QRectF(5 - i, 15 - i, w - 10 + 2 * i, h - 20 + 2 * i), 3, 3);
    }
    QPainterPath arrow;
    arrow.moveTo(w / 2, 5);
    // The arrow's base lies at 16, one pixel below the bubble's top edge at 15, so its white fill
    // covers the shadow outline where the two join.
    arrow.lineTo(w / 2 - 10, 16);
    arrow.lineTo(w / 2 + 10, 16);
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::white);
    for (int i = 0; i < 5; ++i) {
        painter.setPen(QColor(0, 0, 0, 30 - 6 * i));
        painter.drawLine(QPointF(w / 2 - 10 - i, 15), QPointF(w / 2, 5 - i));
        painter.drawLine(QPointF(w / 2, 5 - i), QPointF(w / 2 + 10 + i, 15));
    }
    painter.end();
    QWidget::paintEvent(event);
}

void CTaskControlWidget::onBtnCkxqClicked()
{
    // Set before the request, so the flag is already there however soon the answer comes.
    m_detailPending = true;
    CSummaryManager::instance()->findSummaryBo(m_group.summaryBean.id);
    hide();
}

void CTaskControlWidget::onBtnBjjhClicked()
{
    m_editPending = true;
    CSummaryManager::instance()->findSummaryBo(m_group.summaryBean.id);
    hide();
}

void CTaskControlWidget::onBtnDeleteClicked()
{
    auto *question = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒"), this));
    hide();
    if (!question)
        return;
    question->setMessage(QStringLiteral("确定要删除任务组%1？").arg(m_group.summaryBean.title));
    connect(question, &CWarnWidget::signal_okclicked, this, &CTaskControlWidget::onDeleteSummary);
}

void CTaskControlWidget::onDeleteSummary()
{
    const qint64 id = m_group.summaryBean.id;
    // Told once the service answered: a refused deletion keeps the group.
    taskreply::await(this, MethodType_DeleteSummary, QVariant(id), [](const TaskAnswer &answer) {
        if (answer.ok)
            CTools::showTip(QStringLiteral("删除任务组成功"));
        else
            CTools::showTip(taskreply::refusalText(answer));
    });
    CSummaryManager::instance()->deleteSummary(id);
}

void CTaskControlWidget::onResponseGetRwjhInfo(qlonglong summaryId, int code)
{
    if (summaryId != m_group.summaryBean.id || summaryId == 0)
        return;
    // Code 2 is treated as a deleted group. The user is told only if a click here is waiting;
    // otherwise the answer is dropped silently.
    if (code == 2) {
        if (m_editPending || m_detailPending) {
            m_editPending = false;
            m_detailPending = false;
            CTools::showTipMessage(kGoneText);
        }
        return;
    }
    // Overwrites m_group with the cached record, so the edit dialog below starts from the fetched
    // data and not from the copy taken at opening.
    if (!CSummaryManager::instance()->findItem(summaryId, m_group))
        return;
    if (m_editPending) {
        // Cleared before the dialog opens, so that a further answer arriving while it is open does
        // not open a second one. If both flags are set, edit comes first and the statistics
        // follow.
        m_editPending = false;
        windowopeners::planDialog(&m_group, currentProjectId(), 0);
    }
    if (m_detailPending) {
        m_detailPending = false;
        windowopeners::planStatistics(summaryId);
    }
}
