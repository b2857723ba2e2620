#include "cnavwidgetitem.h"

#include "ui_cnavwidgetitem.h"

#include <QMouseEvent>
#include <QPixmap>
#include <core/screenpictures.h>

CNavWidgetItem::CNavWidgetItem(
    const QString &normalIcon, const QString &selectedIcon, const QString &text, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CNavWidgetItem>())
    , m_normalIcon(normalIcon)
    , m_selectedIcon(selectedIcon)
{
    ui->setupUi(this);
    m_textStyle = ui->textLabel->styleSheet();
    m_rootStyle = ui->bkwidget->styleSheet();
    ui->iconLabel->setPixmap(screenpictures::load(QLatin1Char(':') + m_normalIcon));
    ui->textLabel->setText(QStringLiteral("%1").arg(text));
    ui->countLabel->hide();
    ui->dotLabel->hide();
}

CNavWidgetItem::~CNavWidgetItem() = default;

void CNavWidgetItem::setChecked(bool checked, bool emitSignal)
{
    if (m_separator)
        return;
    m_checked = checked;
    applyLook();
    if (emitSignal)
        emit sgItemClick(checked);
}

void CNavWidgetItem::applyLook()
{
    if (m_checked) {
        ui->stripLabel->setStyleSheet(QStringLiteral("background-color: #409cf2;"));
        ui->textLabel->setStyleSheet(QStringLiteral("color: #ffffff;font: 14px \"微软雅黑\";"));
        ui->iconLabel->setPixmap(screenpictures::load(QLatin1Char(':') + m_selectedIcon));
        ui->bkwidget->setStyleSheet(QStringLiteral("QWidget#bkwidget{background-color:#666a70;}"
                                                   "QWidget#bkwidget::hover{background-color:#666a70;}"));
    } else {
        ui->stripLabel->setStyleSheet(QStringLiteral("background-color: rgba(102, 102, 102, 0);"));
        ui->textLabel->setStyleSheet(m_textStyle);
        ui->iconLabel->setPixmap(screenpictures::load(QLatin1Char(':') + m_normalIcon));
        ui->bkwidget->setStyleSheet(m_rootStyle);
    }
}

void CNavWidgetItem::makeSeparator()
{
    m_separator = true;
    ui->iconLabel->hide();
    ui->stripLabel->hide();
    ui->textLabel->setText(QString());
    ui->textLabel->setGeometry(0, 0, 168, 40);
    ui->textLabel->setStyleSheet(QStringLiteral("QLabel{image: url(:/style/blue/yunpan/menu_cutline.png);}"));
    ui->bkwidget->setStyleSheet(
        QStringLiteral("QWidget#bkwidget::hover{border: 0 px;background-color: #505052;color: #aaaaaa;}"));
}

void CNavWidgetItem::setBadge(int count)
{
    ui->dotLabel->setVisible(count != 0);
}

bool CNavWidgetItem::hasBadge() const
{
    return !ui->dotLabel->isHidden();
}

QString CNavWidgetItem::text() const
{
    return ui->textLabel->text();
}

void CNavWidgetItem::mousePressEvent(QMouseEvent *event)
{
    // A separator is no entry: a press on it is a slip and navigates nowhere.
    if (!m_separator)
        emit sgItemClick(true);
    QWidget::mousePressEvent(event);
}
