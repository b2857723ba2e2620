/*
 * Shows one entry of the path bar through two labels, one for the name and one for the separator
 * picture. The style picks the sheets of both labels and also decides, in showName, whether the
 * name or the back arrow is shown. The name is kept apart from the label, so a change of style or
 * text can redraw it at any time.
 */
#include "cdirnavigateitemwidget.h"
#include "ui_cdirnavigateitemwidget.h"

#include <QMouseEvent>

CDirNavigateItemWidget::CDirNavigateItemWidget(qint64 folderId, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CDirNavigateItemWidget)
    , m_folderId(folderId)
{
    ui->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui type, which only the generated header
// gives, to delete it.
CDirNavigateItemWidget::~CDirNavigateItemWidget() = default;

void CDirNavigateItemWidget::setup(int style, const QString &text, int position)
{
    setStyle(style);
    setText(text);
    m_position = position;
}

void CDirNavigateItemWidget::setStyle(int style)
{
    // Must be stored before showName() below, which reads it.
    m_style = style;
    const QString arrow = QStringLiteral(
        "QLabel{border:none;background:transparent;image:url(:/style/blue/yunpan/yunpan_icon_right_n.png);}");
    QString icon;
    QString path;
    switch (style) {
    case BackStyle:
        icon = QStringLiteral(
            "QLabel{border:none;background:transparent;image:url(:/style/blue/Project_details_file/"
            "nav_cutline.png);}");
        path = QStringLiteral("QLabel{border:none;image:url(:/style/blue/yunpan/yunpan_icon_back_n.png);}"
                              "QLabel:hover{image:url(:/style/blue/yunpan/yunpan_icon_back_h.png);}");
        break;
    case CurrentStyle:
        path = QStringLiteral("QLabel{border:none;color:rgb(137, 137, 137);font: 14px \"微软雅黑\";}");
        break;
    case LinkStyle:
        icon = arrow;
        path = QStringLiteral("QLabel{border:none;color:rgb(71,170,235);font: 14px \"微软雅黑\";}"
                              "QLabel:hover{color:rgb(0, 170, 255);}");
        break;
    case EllipsisStyle:
        icon = arrow;
        path = QStringLiteral("QLabel{border:none;color:rgb(137, 137, 137);font: 14px \"微软雅黑\";}");
        break;
    case TitleStyle:
        path = QStringLiteral("QLabel{border:none;color:rgb(51, 51, 51);font: 18px \"微软雅黑\";}");
        break;
    default:
        break;
    }
    // A style outside the enum arrives here with both sheets empty, which clears the look of the
    // previous style.
    ui->labelIcon->setStyleSheet(icon);
    ui->labelIcon->setMinimumWidth(icon.isEmpty() ? 0 : 6);
    ui->labelPath->setStyleSheet(path);
    ui->labelPath->setMinimumWidth(style == BackStyle ? 24 : 0);
    showName();
}

void CDirNavigateItemWidget::setText(const QString &text)
{
    m_name = text;
    showName();
}

void CDirNavigateItemWidget::showName()
{
    // The back arrow shows its picture over six blanks.
    ui->labelPath->setFullText(m_style == BackStyle ? QStringLiteral("      ") : m_name);
    ui->labelPath->setToolTip(m_style == BackStyle ? QString() : m_name);
}

QString CDirNavigateItemWidget::text() const
{
    // Stays the folder's name even while the label holds the blanks of the back arrow.
    return m_name;
}

void CDirNavigateItemWidget::fitText()
{
    ui->labelPath->fitText();
}

void CDirNavigateItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_position);
    // Runs on this object after the signal, so a receiver must not delete the item directly. The
    // path bar only records the click and later removes items with deleteLater().
    QWidget::mousePressEvent(event);
}
