#include <projects/looks/dialoglooks.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dialoglooks {

QWidget *titleBar(QWidget *dialog, const QString &title)
{
    auto *bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("widgetTitlebBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(42);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widgetTitlebBar{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 1);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);\nfont: 12pt \"微软雅黑\";"));
    row->addWidget(label);
    row->addStretch();
    auto *close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    close->setCursor(Qt::PointingHandCursor);
    // The picture's box is the picture's own 16 units: in a larger box the
    // style draws a "@2x" picture to fill it, a third larger than at 1x.
    close->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px;padding:4px;image:url(:/style/blue/index/index_header_close.png);}"
        "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    row->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::close);
    return bar;
}

} // namespace dialoglooks
