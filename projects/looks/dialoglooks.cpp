/*
 * Builds a title bar whose parts all sit below the dialog in the object tree, so they are deleted
 * with it and the returned pointer needs no delete of its own.
 */
#include <projects/looks/dialoglooks.h>

#include <widgets/dialogs/dialogframe.h>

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
    // The selector names the bar, so its border and background are not taken over by the label and
    // the button.
    bar->setStyleSheet(
        QStringLiteral("QWidget#widgetTitlebBar{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    // The bottom margin of 1 keeps the contents off the grey rule, leaving them 41 of the 42 px.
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
    close->setStyleSheet(
        dialogframe::pictureButtonStyle(QStringLiteral(":/style/blue/index/index_header_close.png"),
            QStringLiteral(":/style/blue/index/index_header_close_hover.png"), 24));
    row->addWidget(close);
    // close() sends the dialog a close event, which the dialog can still refuse.
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::close);
    return bar;
}

} // namespace dialoglooks
