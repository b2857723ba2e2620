// Small helpers of the document-list tests: a document provider over a few
// records, records made in one line, and readers of the operation bar.
#pragma once

#include <core/records/documentrecords.h>
#include <data/documents/cpermissionbase.h>
#include <data/documents/ifileprovider.h>
#include <documents/ccontrolpushbutton.h>
#include <documents/cexplorerwidget.h>
#include <widgets/controls/morebuttonarea.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLayout>
#include <QMap>
#include <QStringList>

namespace doctest {

// Keeps its records in a public map, so a test fills or changes it directly and the next lookup by
// id sees the change.
class RecordProvider : public IFileProvider
{
public:
    QMap<qint64, DocumentRecord> records;
    // Ignores the flag. On a miss `out` stays as the caller passed it; on a hit only its `record`
    // is replaced and its other fields keep their values.
    bool findFile(qint64 id, DocumentNode &out, bool) override
    {
        if (!records.contains(id))
            return false;
        out.record = records.value(id);
        return true;
    }
};

// Size and operate date both grow with the id, so sorting by either follows id order: id 3 gives
// 3072 bytes and 09:03. Fields not set here keep their defaults.
inline DocumentRecord record(qint64 id, const QString &title, int atype, qint64 resource = 0)
{
    DocumentRecord r;
    r.id = id;
    r.title = title;
    r.atype = atype;
    r.resource = resource;
    r.asize = 1024 * id;
    r.operateDate = QDateTime(QDate(2026, 12, 1), QTime(9, 0)).addSecs(id * 60);
    return r;
}

// The cloud drive's operations for one checked document.
inline QList<FileOperationEntry> cloudDriveOperations()
{
    // A list of pairs, not a map, because the order matters and code 25 occurs twice, with no
    // text, splitting the operations into groups of four, one and three.
    const QList<QPair<int, QString>> ids {{0, QStringLiteral("下载")}, {5, QStringLiteral("分享")},
        {12, QStringLiteral("发送")}, {11, QStringLiteral("复制到")}, {25, QString()},
        {3, QStringLiteral("编辑")}, {25, QString()}, {8, QStringLiteral("移动")},
        {2, QStringLiteral("重命名")}, {1, QStringLiteral("删除")}};
    QList<FileOperationEntry> entries;
    for (const auto &id : ids)
        entries.append({id.first, id.second, QString(), QString()});
    return entries;
}

// The operation bar from left to right: button texts, "|" for a separator.
inline QStringList barContents(CExplorerWidget &list)
{
    QStringList contents;
    // The list must already have its `pageActive` widget with a layout; neither is checked for
    // null.
    auto *bar = list.findChild<QWidget *>(QStringLiteral("pageActive"))->layout();
    for (int i = 0; i < bar->count(); ++i) {
        // Spacers and nested layouts have no widget and are skipped. Hidden buttons are still
        // listed, as visibility is not tested.
        QWidget *widget = bar->itemAt(i)->widget();
        if (!widget)
            continue;
        if (widget->objectName() == QLatin1String("line"))
            contents << QStringLiteral("|");
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            contents << button->text();
    }
    return contents;
}

// The overflow dropdown's sections, each its button texts joined by ",".
inline QStringList dropdownSections(CExplorerWidget &list)
{
    QStringList sections;
    CControlPushButton *more = list.overflowButton();
    if (!more || !more->dropdownPanel())
        return sections;
    // The panel and its areas use the same layout name; findChild looks at direct children first,
    // so the panel's own layout is found.
    auto *panelLayout = more->dropdownPanel()->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
    for (int i = 0; i < panelLayout->count(); ++i) {
        auto *area = qobject_cast<MoreButtonArea *>(panelLayout->itemAt(i)->widget());
        if (!area)
            continue;
        QStringList texts;
        auto *areaLayout = area->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
        for (int j = 0; j < areaLayout->count(); ++j) {
            if (auto *button = qobject_cast<QAbstractButton *>(areaLayout->itemAt(j)->widget()))
                texts << button->text();
        }
        // An area without buttons still adds an empty string, so the section count equals the
        // number of areas.
        sections << texts.join(QLatin1Char(','));
    }
    return sections;
}

} // namespace doctest
