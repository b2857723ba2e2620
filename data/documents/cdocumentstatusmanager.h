// CDocumentStatusManager: the latest document and activity summary that the
// main window's project status bar shows (people, online, task files, shared
// files, recent activity). The newest reply always replaces the record.
//
// GUI thread only: the reply arrives there queued. No lock.
#pragma once

#include <core/records/documentrecords.h>

#include <QObject>
#include <QVariant>
#include <QVariantMap>

class CDocumentStatusManager : public QObject
{
    Q_OBJECT
public:
    static CDocumentStatusManager *instance();

    void GetProjectStatus(int start, int pageSize);
    const DocumentStatusData &statusData() const { return m_data; }

public slots:
    void onResponseGetProjectStatus(const QVariant &tag, const QVariantMap &data);

signals:
    void signal_response_getprojectsstatus();

private:
    CDocumentStatusManager();

    DocumentStatusData m_data;
};
