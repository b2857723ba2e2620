/*
 * Builds the common parts of a dialog as plain Qt widgets and adds them to a column layout the
 * caller owns. The title bar and the button row each wire their closing button to the dialog's
 * close(), and return one button for the caller to work with. Both buttons of the row come from
 * the same helper, so they differ only in name, text and style.
 */
#include <company/organization/orgforms.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orgforms {

const char kAccentButtonStyle[]
    = "QPushButton{background:#409cf2;border:1px solid #409cf2;border-radius:3px;color:#ffffff;"
      "font:14px \"微软雅黑\";}"
      "QPushButton:hover{background:#73bbff;border-color:#73bbff;}"
      "QPushButton:disabled{background:rgb(199,199,199);border-color:rgb(199,199,199);}";
const char kOutlineButtonStyle[]
    = "QPushButton{background:#ffffff;border:1px solid #409cf2;border-radius:3px;color:#409cf2;"
      "font:14px \"微软雅黑\";}"
      "QPushButton:hover{border-color:#73bbff;color:#73bbff;}";

QPushButton *addTitleBar(QWidget *dialog, QVBoxLayout *column, const QString &title)
{
    auto *bar = new QWidget(dialog);
    bar->setObjectName(QStringLiteral("widgetTitlebBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(42);
    // The id selector keeps the background and the bottom line on the bar itself; a rule without
    // one would reach the label and button inside too.
    bar->setStyleSheet(QStringLiteral("#widgetTitlebBar{background:#ffffff;border:none;"
                                      "border-bottom:1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    // The 1 px bottom margin keeps the row off the border line: 41 of the 42 px are left for it.
    row->setContentsMargins(20, 0, 20, 1);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("font:12pt \"微软雅黑\";color:rgb(102,102,102);"));
    auto *close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(24, 24);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/index/index_header_close.png);}"
                       "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(close);
    column->addWidget(bar);
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::close);
    return close;
}

QPushButton *button(
    QWidget *parent, const char *objectName, const QString &text, int width, int height, const char *style)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(QString::fromLatin1(objectName));
    result->setMinimumSize(width, height);
    result->setCursor(Qt::PointingHandCursor);
    // The styles hold a font name in Chinese characters, so they are read as UTF-8; Latin-1,
    // enough for the object name, would garble it.
    result->setStyleSheet(QString::fromUtf8(style));
    return result;
}

QPushButton *addCancelOkRow(QWidget *dialog, QWidget *body, QVBoxLayout *column)
{
    // Made without a parent: addLayout() below hands it to the column, while the buttons are
    // children of body.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *cancel = button(body, "cancelBtn", QStringLiteral("取消"), 90, 34, kOutlineButtonStyle);
    QPushButton *ok = button(body, "okBtn", QStringLiteral("确定"), 90, 34, kAccentButtonStyle);
    buttons->addWidget(cancel);
    buttons->addSpacing(20);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // Stays disabled until the caller enables it.
    ok->setEnabled(false);
    // Enter in the field confirms, as 确定 would (and not 取消, the first
    // button the dialog would otherwise take); nothing while it is disabled.
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QWidget::close);
    return ok;
}

} // namespace orgforms
