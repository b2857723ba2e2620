/*
 * Turns an operation code into an action on a page's document list, done by the list itself, a
 * dialog or the office editor. The result tells the page whether the code was dealt with here:
 * true also covers the cases where nothing was opened, so that the page does not take the
 * operation up again. A missing list or a code without a case gives false.
 */
#include "pageoperations.h"

#include <data/documents/cdocumentcenter.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/cpermissionbase.h>
#include <documents/cexplorerwidget.h>
#include <documents/cversionwidget.h>
#include <documents/upload/cdoccombinewidget.h>
#include <widgets/ctools.h>
#include <widgets/showwidgetbyname.h>

namespace {

template <class Dialog>
Dialog *openDialog(const char *className)
{
    return static_cast<Dialog *>(ShowWidgetByName<Dialog>(QString::fromLatin1(className)));
}

} // namespace

bool runSharedOperation(int operation, const QList<qint64> &ids, const SharedOperationSetup &setup)
{
    CExplorerWidget *list = setup.list;
    if (!list)
        return false;
    switch (operation) {
    case fileop::Rename:
        list->renameCurrentItem();
        return true;
    case fileop::Edit: {
        // A folder has nothing to edit.
        DocumentNode node;
        const qint64 id = list->currentItemId();
        if (CDocumentCenter::instance()->findFile(id, node, false) && node.record.atype != 0)
            openOfficeEdit(id);
        return true;
    }
    case fileop::Version:
        // Rights of 0 count as given; with -1 the current row's type is passed instead.
        openDialog<CVersionWidget>("CVersionWidget")
            ->setArcId(list->currentItemId(),
                setup.versionRights >= 0 ? setup.versionRights : list->currentItemType());
        return true;
    case fileop::Merge: {
        // Ten documents still pass; eleven stop here with a tip, before the dialog is opened.
        if (ids.size() > kMergeLimit) {
            CTools::showTip(QStringLiteral("超出合并数量！你最多可以合并10个文档"));
            return true;
        }
        auto *merge = openDialog<CDocCombineWidget>("CDocCombineWidget");
        if (setup.mergeClosed) {
            // The dialog may be one already open, brought back: it closes
            // into the page once however often it was asked for.
            QObject *context = setup.context ? setup.context : list;
            // A std::function cannot be named for disconnecting, so this drops whatever ties the
            // signal to the context.
            QObject::disconnect(merge, &CDocCombineWidget::signal_close, context, nullptr);
            QObject::connect(merge, &CDocCombineWidget::signal_close, context, setup.mergeClosed);
        }
        merge->setDocuments(ids, setup.mergeTarget);
        merge->setSourceExplorer(list);
        return true;
    }
    case fileop::Compare: {
        // The later checked file is compared against the earlier one.
        QList<qint64> stored;
        list->selectedFileIds(stored);
        // With three checked files the first two are compared; with one, nothing opens.
        if (stored.size() >= 2)
            openOfficeCompare(stored.at(1), stored.at(0));
        return true;
    }
    default:
        return false;
    }
}
