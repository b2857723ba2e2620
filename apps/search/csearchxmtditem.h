// A project or company hit of the search page: its icon (company,
// sub-project or project), the title with the keyword coloured and its
// manager. A click asks the service whether the user may enter; only the
// answer to this row's own request opens the project or company.
//
// GUI thread only.
#pragma once

#include <apps/search/csearchhitrow.h>
#include <core/records/organisationrecords.h>

#include <QVariant>
#include <QVariantMap>

class CSearchXmtdItem : public CSearchHitRow
{
    Q_OBJECT
public:
    explicit CSearchXmtdItem(QWidget *parent = nullptr);

    virtual void setData(const QString &keyword, const TaskSummaryBean &project);
    void openItem() override;

    const TaskSummaryBean &project() const { return m_project; }

public slots:
    void onResponseIsGoIntoItem(const QVariantMap &asked, int code);

private:
    TaskSummaryBean m_project;
    QVariantMap m_entryTag;
};
