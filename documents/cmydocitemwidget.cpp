/*
 * Keeps one picker row's checked state in step across m_checked, the check box and the row's
 * background. A press and setChecked change all three themselves, while the box's own state change
 * comes in through on_checkBox_stateChanged; signal_itemClicked then carries the result out.
 * setupUi connects that slot by its name, so renaming the slot or the box would cut the link.
 */
#include "cmydocitemwidget.h"
#include "ui_cmydocitemwidget.h"

#include <QMouseEvent>

CMyDocItemWidget::CMyDocItemWidget(const QString &iconPath, const QString &title, bool, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CMyDocItemWidget)
{
    ui->setupUi(this);
    ui->labelIcon->setStyleSheet(
        QStringLiteral("image: url(:%1);background-color: rgba(255, 255, 255, 0);").arg(iconPath));
    ui->labelFileName->setText(title);
    ui->labelFileName->setElidedText(title);
    ui->labelNext->setStyleSheet(QStringLiteral("image: url(:/style/blue/yunpan/yunpan_icon_right_n.png);"));
    ui->checkBox->hide();
    ui->labelNext->hide();
}

CMyDocItemWidget::~CMyDocItemWidget() = default;

void CMyDocItemWidget::setCheckBoxVisible(bool visible)
{
    ui->checkBox->setVisible(visible);
}

bool CMyDocItemWidget::isChecked() const
{
    return ui->checkBox->isChecked();
}

QString CMyDocItemWidget::title() const
{
    return ui->labelFileName->toolTip();
}

void CMyDocItemWidget::setChecked(bool checked)
{
    m_checked = checked;
    applyLook(checked);
    // A change of the box reports through on_checkBox_stateChanged.
    ui->checkBox->setChecked(checked);
}

void CMyDocItemWidget::on_checkBox_stateChanged(int state)
{
    // A partly checked box matches neither branch, so m_checked and the background stay, yet the
    // signal still goes out with the old value.
    if (state == Qt::Unchecked) {
        m_checked = false;
        applyLook(false);
    } else if (state == Qt::Checked) {
        m_checked = true;
        applyLook(true);
    }
    emit signal_itemClicked(m_checked);
}

void CMyDocItemWidget::applyLook(bool checked)
{
    setStyleSheet(checked ? QStringLiteral("QWidget#widget{background-color: #f8f8f8;}")
                          : QStringLiteral("QWidget#widget{background-color: #ffffff;}"));
}

void CMyDocItemWidget::enterEvent(QEvent *event)
{
    ui->labelNext->show();
    QWidget::enterEvent(event);
}

void CMyDocItemWidget::leaveEvent(QEvent *event)
{
    ui->labelNext->hide();
    QWidget::leaveEvent(event);
}

void CMyDocItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_checked) {
        m_checked = true;
        applyLook(true);
        // Checking the box reports the click once, through its state change.
        const QSignalBlocker quiet(ui->checkBox);
        ui->checkBox->setChecked(true);
        emit signal_itemClicked(true);
    }
    // The base handler ignores the event, which passes it on to the parent, so the list under the
    // row sees the press too.
    QWidget::mousePressEvent(event);
}
