// CImportTemplateWidget: the modal dialog "导入模板" with which a project
// administrator copies templates of the file-template library into a folder
// of a project. It browses the template folders (a breadcrumb above, the
// folder's entries below), opens a template read-only when its row is
// clicked, and imports the checked entries of the shown folder with one
// request. It hands the opener the request's tag and closes; the opener
// refreshes when the service confirms and shows the service's text when it
// refuses.
//
// The entries come from the document hub's template cache: what is cached
// shows at once, and the hub's answer for the shown folder (or the template
// tree, for the library's top) shows it again. GUI thread only; the hub's
// answers arrive queued and its cache is read through its copying accessors.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace Ui {
class CImportTemplateWidget;
}
class CDirNavigateWidget;
class QListWidget;
class QListWidgetItem;

class CImportTemplateWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CImportTemplateWidget(QWidget *parent = nullptr);
    ~CImportTemplateWidget() override;

    // The project and its folder that receive the templates.
    void setTarget(qint64 projectId, qint64 folderId);
    void initView();
    // Rebuilds the rows from the hub's cache of the folder.
    void showFolder(qint64 folderId);
    void clearList();
    // Appends the ids of the checked rows, top to bottom; their number.
    int checkedIds(QList<qint64> &ids) const;

    qint64 rootFolderId() const { return m_rootFolderId; }
    qint64 currentFolderId() const { return m_currentFolderId; }
    QListWidget *listWidget() const;
    CDirNavigateWidget *pathBar() const;

signals:
    // The import was sent; its answer comes back with this tag
    // (CProjectManager::signal_response_importtemplate).
    void signal_importSent(const QVariantMap &tag);

public slots:
    void itemClicked(QListWidgetItem *item);
    void onResponseGetDocument(qlonglong folderId);
    void onResponseGetTemplateTree();
    void onDirNavShowFolder(qlonglong folderId);
    void onBtnImportClicked();

private:
    std::unique_ptr<Ui::CImportTemplateWidget> ui;
    qint64 m_rootFolderId;
    qint64 m_currentFolderId;
    // The folder the list shows now; none (-1) before the first.
    qint64 m_shownFolderId = -1;
    qint64 m_projectId = 0;
    qint64 m_folderId = 0;
};
