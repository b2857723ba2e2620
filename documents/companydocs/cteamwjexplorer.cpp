/*
 * Supplies the company-specific parts of the owner document list: row type, sort key and colour
 * tag. fillExtra sets the tag from the record, and onResponseUpdateFileColorTag later changes it
 * in the item, the kept record and the row widget, so the three agree.
 */
#include "cteamwjexplorer.h"

#include "cgsfileinfoitemwidget.h"

#include <data/documents/cdocumentcenter.h>
#include <documents/explorerroles.h>
#include <widgets/lists/clistwidget.h>

const QList<int> CTeamWJExplorer::kRowColumns {2, 4, 5, 7, 11};

CTeamWJExplorer::CTeamWJExplorer(QWidget *parent)
    : COwnerDocExplorer(parent)
{
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatefilecolortag, this,
        &CTeamWJExplorer::onResponseUpdateFileColorTag);
}

CFileInfoItemWidget *CTeamWJExplorer::createRow(QWidget *parent)
{
    return new CGsFileInfoItemWidget(parent);
}

void CTeamWJExplorer::fillExtra(CFileInfoItemWidget *row, const DocumentRecord &record)
{
    static_cast<CGsFileInfoItemWidget *>(row)->setColorTag(record.tag);
}

// Folders ahead of files, each group newest first.
QString CTeamWJExplorer::sortText(const QListWidgetItem *item) const
{
    // Zero padding to 16 digits makes text order match time order: a folder changed at
    // 1700000000000 ms ends in 1_0001700000000000, a file from the same moment in
    // 0_0001700000000000, and the descending sort puts the folder first.
    return QStringLiteral("     %1_%2")
        .arg(item->data(explorerrole::FileType).toInt() == 0 ? 1 : 0)
        .arg(item->data(explorerrole::Date).toDateTime().toMSecsSinceEpoch(), 16, 10, QLatin1Char('0'));
}

Qt::SortOrder CTeamWJExplorer::sortOrder() const
{
    return Qt::DescendingOrder;
}

void CTeamWJExplorer::onResponseUpdateFileColorTag(qlonglong arcId, int tag)
{
    QListWidgetItem *item = itemOf(arcId);
    if (!isVisible() || !item)
        return;
    item->setData(explorerrole::ColorTag, tag);
    // The check keeps operator[] from adding an empty record for an unknown id.
    if (shownRecords().contains(arcId))
        shownRecords()[arcId].tag = tag;
    if (auto *row = qobject_cast<CGsFileInfoItemWidget *>(rowWidget(item)))
        row->setColorTag(tag);
}
