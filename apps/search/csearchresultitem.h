// The rows of the quick results under the title-bar search box: the common
// row CSearchResultItem (an icon or an avatar and the name with the keyword
// coloured, one line, 50 pixels) and its kinds for projects and companies,
// files and contacts; CSearchRwResultItem shows a task. A click opens the
// hit and closes the box; a project, company or task opens only once the
// service has answered this row's own request.
//
// GUI thread only.
#pragma once

#include <apps/search/csearchhitrow.h>
#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <core/records/schedulerecords.h>
#include <data/csearchmanager.h>

#include <QVariant>
#include <QVariantMap>

class CLabel;

class CSearchResultItem : public CSearchHitRow
{
    Q_OBJECT
public:
    explicit CSearchResultItem(QWidget *parent = nullptr);

    CLabel *avatarLabel() const { return m_avatar; }

private:
    CLabel *m_avatar;
};

class CSearchResultXmtdItem : public CSearchResultItem
{
    Q_OBJECT
public:
    explicit CSearchResultXmtdItem(QWidget *parent = nullptr);

    void setData(const QString &keyword, const TaskSummaryBean &project);
    void openItem() override;
    const TaskSummaryBean &hit() const { return m_project; }

public slots:
    void onResponseIsGoIntoItem(const QVariantMap &asked, int code);

private:
    TaskSummaryBean m_project;
    QVariantMap m_entryTag;
};

class CSearchResultWjItem : public CSearchResultItem
{
    Q_OBJECT
public:
    explicit CSearchResultWjItem(QWidget *parent = nullptr);

    void setData(const QString &keyword, const DocumentRecord &document);
    void openItem() override;
    const DocumentRecord &hit() const { return m_document; }

private:
    DocumentRecord m_document;
};

class CSearchResultITxltem : public CSearchResultItem
{
    Q_OBJECT
public:
    explicit CSearchResultITxltem(QWidget *parent = nullptr);

    void setData(const QString &keyword, const SearchContactBean &contact);
    void openItem() override;
    const SearchContactBean &hit() const { return m_contact; }

private:
    SearchContactBean m_contact;
};

class CSearchRwResultItem : public CSearchResultItem
{
    Q_OBJECT
public:
    explicit CSearchRwResultItem(QWidget *parent = nullptr);

    void setData(const QString &keyword, const ScheduleItemBean &task);
    void openItem() override;
    const ScheduleItemBean &hit() const { return m_task; }

public slots:
    void onResponseIsGoIntoItem(qlonglong itemId, int code);

private:
    ScheduleItemBean m_task;
    bool m_pending = false;
};
