/*
 * Registers two callbacks with the IM session helper, each of which opens a document dialog. The
 * cloud-file callback ignores its argument and just shows the chooser. The copy callback turns a
 * comma-separated id string into numbers and gives them, with the name, to the copy-to dialog as
 * its source.
 */
#include "documenthostcallbacks.h"

#include "ccloudfileselectwidget.h"
#include "ccopytowidget.h"

#include <app/imhost/imsdk/session_window_helper.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QStringList>

namespace documenthostcallbacks {

void install()
{
    using dvz_comp::CSessionWindowHelper;
    CSessionWindowHelper::SetSelectCloudFileCallback([](const std::string &) {
        // Only while the main window exists: the chooser belongs over it.
        if (!CWidgetManager::instance()->mainWindow())
            return;
        ShowWidgetByName<CCloudFileSelectWidget>(
            QStringLiteral("CCloudFileSelectWidget"), QStringLiteral("选择文件"));
    });
    CSessionWindowHelper::SetCopyToCloudCallback([](const std::string &, const std::string &ids,
                                                     const std::string &name) {
        // Empty and non-numeric parts are dropped without failing the rest: "12, x,,7" yields 12
        // and 7.
        QList<qint64> documents;
        for (const QString &id : QString::fromStdString(ids).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 value = id.trimmed().toLongLong(&ok);
            if (ok)
                documents.append(value);
        }
        // Without one usable id there is nothing to save, so no dialog opens.
        if (documents.isEmpty())
            return;
        auto *dialog = qobject_cast<CCopyToWidget *>(
            ShowWidgetByName<CCopyToWidget>(QStringLiteral("CCopyToWidget"), QStringLiteral("保存到")));
        if (dialog)
            dialog->setSaveSource(documents, QString::fromStdString(name), true);
    });
}

} // namespace documenthostcallbacks
