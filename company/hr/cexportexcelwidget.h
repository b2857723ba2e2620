// The dialog "导出Excel" of the HR analysis page: the company's work-state
// and work-hour statistics of a year or a month, of all members or one
// department, produced by the service and written by the download worker to
// the path the user chooses. The success tip shows once the file is complete,
// a failure tip when it failed; an older file at the path stays until the new
// one is whole.
//
// GUI thread only; the download runs on the download worker's thread and
// reports its end by the item's key, queued to this dialog.
#pragma once

#include <data/documents/downloadrequests.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QSet>

class QComboBox;
class QPushButton;

class CExportExcelWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CExportExcelWidget(QWidget *parent = nullptr);

    void setCompany(qint64 companyId);
    void fillScope();

    // The request of the current choices and the file name it proposes.
    MemberDynamicExport exportRequest(QString *fileName) const;

    QComboBox *scopeBox() const { return m_scope; }
    QComboBox *yearBox() const { return m_year; }
    QComboBox *monthBox() const { return m_month; }
    QPushButton *yearButton() const { return m_yearButton; }
    QPushButton *monthButton() const { return m_monthButton; }
    QPushButton *exportButton() const { return m_export; }

public slots:
    void onBtnExportClicked();
    void on_ydtjButton_clicked(bool checked);
    void on_monthtjButton_clicked(bool checked);

private slots:
    void onItemFinished(const QString &key, bool ok, const QString &refusal);

private:
    qint64 m_companyId = 0;
    QSet<QString> m_running;
    QComboBox *m_scope;
    QComboBox *m_year;
    QComboBox *m_month;
    QPushButton *m_yearButton;
    QPushButton *m_monthButton;
    QPushButton *m_export;
};
