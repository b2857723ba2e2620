// The "clear all messages" question of the notification centre and the
// friend-request page: with nothing to clear, the tip "消息为空！"; else the
// confirmation "清空确认", whose OK reaches the receiver's slot.
//
// GUI thread only.
#pragma once

#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

template <class Receiver, class Slot>
void askToClearAll(bool nothingToClear, Receiver *receiver, Slot onConfirmed)
{
    if (nothingToClear) {
        CTools::showTip(QStringLiteral("消息为空！"));
        return;
    }
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("清空确认")));
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定清空全部消息？"));
    QObject::connect(warn, &CWarnWidget::signal_okclicked, receiver, onConfirmed);
}
