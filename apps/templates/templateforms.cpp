/*
 * Builds the top and bottom strips of a template dialog into a vertical layout supplied by the
 * caller. The title bar goes in first and the button row last, with the dialog's own content added
 * between the two calls. The widgets get Qt parents within the dialog, so the pointers handed back
 * are for connecting and adjusting, not for deleting.
 */
#include <apps/templates/templateforms.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace templateforms {

QLabel *addTitleBar(QDialog *dialog, QVBoxLayout *column, const QString &title)
{
    auto *bar = new QWidget(dialog);
    // The style sheet selects by this object name, so the white background and bottom border stay
    // off the label and button inside the bar.
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(42);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widget{background-color: white; border-bottom: 1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 10, 0);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102); font: 12pt \"微软雅黑\";"));
    auto *close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setMinimumSize(24, 24);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral(
        "QPushButton{border:0px; image: url(:/style/blue/common/dingbuTool_popupboxSet_icon_quit.png);}"));
    // The stretch factor gives the title all spare width, which pushes the close button to the
    // right edge.
    row->addWidget(label, 1);
    row->addWidget(close);
    column->addWidget(bar);
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::close);
    return label;
}

// Both output pointers are written without a null check, so the caller must pass two valid
// addresses. The caller also connects the confirm button itself.
void addButtonRow(QDialog *dialog, QVBoxLayout *column, QPushButton **cancel, QPushButton **ok)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 20, 20);
    row->setSpacing(10);
    row->addStretch();
    *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    (*cancel)->setObjectName(QStringLiteral("cancelBtn"));
    (*cancel)->setMinimumSize(90, 34);
    (*cancel)->setStyleSheet(QStringLiteral("QPushButton{background: white; border: 1px solid #409cf2; "
                                            "color: #409cf2; font: 14px \"微软雅黑\"; border-radius: 2px;}"));
    *ok = new QPushButton(QStringLiteral("确定"), dialog);
    (*ok)->setObjectName(QStringLiteral("okBtn"));
    (*ok)->setMinimumSize(90, 34);
    (*ok)->setStyleSheet(QStringLiteral("QPushButton{background: #409cf2; border: 0px; color: white; "
                                        "font: 14px \"微软雅黑\"; border-radius: 2px;}"
                                        "QPushButton:disabled{background: #a0cef8;}"));
    // Enter confirms, as 确定 would (not the first button the dialog would
    // otherwise take); nothing while 确定 is disabled.
    (*ok)->setDefault(true);
    row->addWidget(*cancel);
    row->addWidget(*ok);
    // The row was made without a parent; adding it here hands its ownership to the column.
    column->addLayout(row);
}

} // namespace templateforms
