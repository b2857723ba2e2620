#include "noticefailure.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace noticefailure {

QString emptyText()
{
    return QStringLiteral("你当前没有消息");
}

QPushButton *addRetryButton(QVBoxLayout *column, int index)
{
    auto *retry = new QPushButton(QStringLiteral("重新加载"));
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#409cf2;"
                                        "font:14px \"微软雅黑\";}QPushButton:hover{color:#73bbff;}"));
    column->insertWidget(index, retry, 0, Qt::AlignHCenter);
    retry->hide();
    return retry;
}

void show(QLabel *text, QPushButton *retry, const QString &reason, const QString &fallback)
{
    text->setText(reason.isEmpty() ? fallback : reason);
    retry->show();
}

void clear(QLabel *text, QPushButton *retry)
{
    text->setText(emptyText());
    retry->hide();
}

} // namespace noticefailure
