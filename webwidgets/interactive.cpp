/*
 * Passes each call from the page on as a signal with its value unchanged.
 */
#include "interactive.h"

Interactive::Interactive(QObject *parent)
    : QObject(parent)
{
}

void Interactive::onJsInteractiveCXX(const QString &html)
{
    emit signal_textEdit(html);
}

void Interactive::onJsInteractiveHight(int hight)
{
    emit signal_editHight(hight);
}
