// CVersionWidget: the modal dialog "版本" listing the stored versions of one
// document. Each version is a CVersionItemWidget row that views or downloads
// it; two ticked versions are compared in the online compare page.
//
// The versions come from the document hub, which asks the service and
// caches them per document on its own thread; the dialog copies them out
// through the hub's locked reader at paint time and keeps no reference into
// the cache. An answer for another document is ignored. GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QList>

#include <memory>

namespace Ui {
class CVersionWidget;
}

class CVersionWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CVersionWidget(QWidget *parent = nullptr);
    ~CVersionWidget() override;

    void setArcId(qint64 arcId, int privType);
    qint64 arcId() const { return m_arcId; }

public slots:
    void onResponseGetDocVersion(qlonglong arcId);
    void onItemBtnClicked(qlonglong fileId, int action);
    void onCompareBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildList();
    void viewVersion(qint64 fileId);
    void downloadVersion(qint64 fileId);

    std::unique_ptr<Ui::CVersionWidget> ui;
    qint64 m_arcId = 0;
    int m_privType = 0;
    bool m_refresh = true;
    QList<DocumentVersionRecord> m_versions;
    QList<qint64> m_checkedFileIds;
};
