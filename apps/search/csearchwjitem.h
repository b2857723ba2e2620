// A file hit of the search page: the file-type icon, the title with the
// keyword coloured and "修改于：" with the last change. A click opens the
// drive, project or company that holds the file (by its dateType).
//
// GUI thread only.
#pragma once

#include <apps/search/csearchhitrow.h>
#include <core/records/documentrecords.h>

class CSearchWjItem : public CSearchHitRow
{
    Q_OBJECT
public:
    explicit CSearchWjItem(QWidget *parent = nullptr);

    virtual void setData(const QString &keyword, const DocumentRecord &document);
    void openItem() override;

    const DocumentRecord &document() const { return m_document; }

private:
    DocumentRecord m_document;
};
