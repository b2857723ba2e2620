// The tab "项目工时" of the project overview dialog: three totals of one
// project (hours, hours per member, overtime) and one row per member with
// the member's hours as a bar, most hours first.
//
// It asks once, when given the project, and builds the rows once per
// accepted reply while shown; a later reply replaces the rows. Only the
// reply to its own request is taken (the tag names company and project).
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>

#include <QList>
#include <QVariantMap>
#include <QWidget>

class CListWidget;
class DeferredWork;
class QLabel;

class CXmgsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kNameRole = Qt::UserRole + 9;

    explicit CXmgsPage(QWidget *parent = nullptr);

    // companyId 0: the company page's current company.
    void setProjectId(qint64 projectId, qint64 companyId = 0);

    CListWidget *list() const { return m_list; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *averageLabel() const { return m_average; }
    QLabel *overtimeLabel() const { return m_overtime; }

public slots:
    void onResponseGetTdxmcyGsList(const QVariantMap &asked, bool ok, const QList<WorkHourStatBean> &records);

private:
    void rebuild();

    qint64 m_projectId = 0;
    QVariantMap m_asked;
    QList<WorkHourStatBean> m_records;
    float m_maximum = 0;
    QLabel *m_total;
    QLabel *m_average;
    QLabel *m_overtime;
    CListWidget *m_list;
    DeferredWork *m_rebuild;
};
