// The HR analysis tab "考勤统计": the check-ins of one day ("每日出勤") or
// the attendance of one month ("月度考勤"). An administrator sees every
// member, optionally of one department, and can export the same selection
// as a workbook; an ordinary member sees their own record only.
//
// Identical queries are not sent twice, and a hidden page sends nothing
// unless activated. A member whose own member entry is not known sends no
// query at all (without "memberId" the service would answer for the whole
// company) and sees an empty card. The export's tip tells how the download
// ended, once the file is complete or has failed.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QDate>
#include <QSet>
#include <QWidget>

class CDateSelectWidget;
class CKqTableWidget;
class DeferredWork;
class QComboBox;
class QLabel;
class QPushButton;

class CTeamKqtjPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamKqtjPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    QPushButton *dayButton() const { return m_day; }
    QPushButton *monthButton() const { return m_month; }
    QComboBox *departmentBox() const { return m_departments; }
    CDateSelectWidget *dateSelector() const { return m_date; }
    QPushButton *exportButton() const { return m_export; }
    QLabel *descriptionLabel() const { return m_description; }
    CKqTableWidget *table() const { return m_table; }

public slots:
    void onBtnDayClicked();
    void onBtnMonthClicked();
    void onKqsjChanged();
    void currentBmChanged(int index);
    void onBtnExportExcelClicked();
    void onResponseGetProjectDetial(qlonglong id);
    void onResponseGetDepartmentList(qlonglong id);

private:
    struct Query
    {
        bool month = false;
        qint64 departmentId = 0;
        qint64 memberId = 0;
        QDate date;
        bool operator==(const Query &other) const
        {
            return month == other.month && departmentId == other.departmentId && memberId == other.memberId
                && date == other.date;
        }
    };

    void setMode(bool month);
    void showRoleControls();
    void requestList(bool force);
    void updateDescription();
    void fillDepartments();
    void onDownloadFinished(const QString &key, bool ok, const QString &refusal);

    Query m_last;
    bool m_hasLast = false;
    QSet<QString> m_exports;
    QPushButton *m_day;
    QPushButton *m_month;
    QComboBox *m_departments;
    CDateSelectWidget *m_date;
    QPushButton *m_export;
    QLabel *m_description;
    CKqTableWidget *m_table;
    DeferredWork *m_fillDepartments;
};
