/*
 * Fills a contact row from a person record and turns mouse events into signals. setPersonInfo
 * stores the id that the delete and chat signals later carry. Presses are caught on the inner
 * widget by an event filter, while hovering is handled by the row itself. The selected look is a
 * dynamic property on the inner widget plus a style sheet on the name, both set in
 * applySelectedStyle.
 */
#include "cpersonitemwidget.h"
#include "ui_cpersonitemwidget.h"

#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/organisation/cusermanager.h>

#include <QEvent>
#include <QStyle>
#include <core/screenpictures.h>

CPersonItemWidget::CPersonItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPersonItemWidget)
{
    ui->setupUi(this);
    ui->deleteButton->hide();
    ui->labelNumber->setAlignment(Qt::AlignCenter);
    ui->labelNumber->setText(QStringLiteral("12"));
    ui->labelNumber->hide();
    // Saved before the first applySelectedStyle, which puts this style back on the name whenever
    // the row is not selected.
    m_normalNameStyle = ui->labelName->styleSheet();
    applySelectedStyle();
    ui->widget->installEventFilter(this);
    connect(ui->deleteButton, &QPushButton::clicked, this, &CPersonItemWidget::onDeleteClicked);
}

CPersonItemWidget::~CPersonItemWidget()
{
    delete ui;
}

void CPersonItemWidget::setPersonInfo(const PersonBean &person)
{
    m_person = person;
    m_id = person.id;
    QString text;
    // The user's own row gets a fixed icon and hands no id to the icon label; the other rows leave
    // the picture to that label.
    if (CUserManager::instance()->isCurrentUser(m_id)) {
        text = QStringLiteral("我的设备");
        ui->labelIcon->setPixmap(
            screenpictures::load(QStringLiteral(":/style/blue/contacts/tongxunlu_icon_phone.png")));
        ui->labelIcon->setScaledContents(true);
    } else {
        ui->labelIcon->setUserId(m_id);
        text = person.displayName();
        if (text.isEmpty())
            text = QStringLiteral("无");
    }
    ui->labelName->setElidedText(text);
}

QString CPersonItemWidget::nameText() const
{
    // The label is filled through setElidedText, so its visible text may be shortened; the tool
    // tip is read instead.
    return ui->labelName->toolTip();
}

void CPersonItemWidget::setUnreadCount(int count)
{
    // Only zero hides the badge; every other count restyles it and shows it.
    if (count == 0) {
        ui->labelNumber->hide();
        return;
    }
    ui->labelNumber->setStyleSheet(badgeStyle(count));
    ui->labelNumber->setText(badgeCountText(count));
    ui->labelNumber->setMinimumWidth(30);
    ui->labelNumber->setMaximumHeight(30);
    ui->labelNumber->show();
}

// The second argument is ignored: selecting a row changes its look and emits nothing.
void CPersonItemWidget::setSelected(bool selected, bool)
{
    m_selected = selected;
    applySelectedStyle();
}

void CPersonItemWidget::applySelectedStyle()
{
    if (m_selected) {
        ui->widget->setProperty("status", "selected");
        ui->labelName->setStyleSheet(QStringLiteral("font: 14px \"微软雅黑\";color: #666666;"));
    } else {
        ui->widget->setProperty("status", "normal");
        ui->labelName->setStyleSheet(m_normalNameStyle);
    }
    // Qt matches property selectors when a widget is polished, so without this pair the row would
    // keep the look of its old status.
    ui->widget->style()->unpolish(ui->widget);
    ui->widget->style()->polish(ui->widget);
}

void CPersonItemWidget::onDeleteClicked()
{
    emit signal_delete(m_id);
}

bool CPersonItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts. The event is not consumed, so the inner widget still handles the
    // press after the signal.
    if (watched == ui->widget && event->type() == QEvent::MouseButtonPress)
        emit signal_chatclicked(0, m_id);
    return QWidget::eventFilter(watched, event);
}

void CPersonItemWidget::enterEvent(QEvent *event)
{
    if (m_deletable)
        ui->deleteButton->show();
    QWidget::enterEvent(event);
}

void CPersonItemWidget::leaveEvent(QEvent *event)
{
    if (m_deletable)
        ui->deleteButton->hide();
    QWidget::leaveEvent(event);
}
