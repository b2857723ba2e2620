// The dialogs and sub-pages the walk with faults opens beyond the navigation
// bar: each opened the way the pages that own it open it (by class name, for
// a seeded record), so that its first requests meet the service's faults.
#pragma once

#include <QList>

class CMainWindow;
class QWidget;

namespace e2etest {

struct FaultDialog
{
    const char *name;
    // Opens the dialog and sets it going (asks for its data, or presses the
    // button whose answer it waits for); null when it could not be opened.
    QWidget *(*open)(CMainWindow *main);
    // Once the service answers again: what shows that it has its data (null:
    // only its waits are checked).
    bool (*hasData)(QWidget *dialog);
    // Closes it for good, or leaves a page of the main window (null: the walk
    // closes and deletes it).
    void (*close)(QWidget *dialog) = nullptr;
    // Once its wait ended under faults: what must hold then (null: nothing
    // beyond the ended wait).
    bool (*settled)(QWidget *dialog) = nullptr;
};

// Every dialog and sub-page the walk opens: the ones of faultdialogs.cpp,
// then those of the company workbench and the document dialogs
// (faultworkbench.cpp).
const QList<FaultDialog> &faultDialogs();
const QList<FaultDialog> &workbenchAndDocumentDialogs();

} // namespace e2etest
