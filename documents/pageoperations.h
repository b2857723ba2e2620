// The toolbar operations that the cloud drive and an owner's document page
// (a project's, the company's) run alike on their list: rename the current
// row, edit it in the office editor, show its versions, merge the checked
// documents and compare two of them. Each page keeps its own handling of
// the operations that differ (download, share, delete, move, ...: checks
// of its own, dialogs of its own) and hands the rest to runSharedOperation.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>

class CExplorerWidget;

struct SharedOperationSetup
{
    // The page's list: its current row and its checked rows.
    CExplorerWidget *list = nullptr;
    // The rights the version dialog shows the versions with; -1: the
    // current row's own (CExplorerWidget::currentItemType).
    int versionRights = -1;
    // Where the merged document goes (its folder, and the owner's id).
    QVariantMap mergeTarget;
    // Called when the merge dialog closes (the page lists its folder again).
    std::function<void()> mergeClosed;
    // Receiver that scopes the merge dialog's close connection.
    QObject *context = nullptr;
};

// The most documents one merge takes.
constexpr int kMergeLimit = 10;

// Runs `operation` (a fileop code) on `ids`, the checked rows, when it is one
// of the shared operations, and says so; false leaves it to the page.
bool runSharedOperation(int operation, const QList<qint64> &ids, const SharedOperationSetup &setup);
