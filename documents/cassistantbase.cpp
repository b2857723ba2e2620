/*
 * Gives assistants without a path bar a goToRoot() that does nothing.
 */
#include "cassistantbase.h"

CAssistantBase::CAssistantBase(QObject *parent)
    : QObject(parent)
{
}

void CAssistantBase::goToRoot() { }
