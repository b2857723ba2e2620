// The customer profiles page of the company workbench ("客户资料"): the
// title bar (company, owner, keyword search, "导出Excel", "+ 新建"), the
// group panel and the customer table. Administrators of the company export
// the checked customers and edit groups; everyone may add customers.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QWidget>

class CHyPanel;
class CKhzlTableWidget;
class CSearchLineEdit;
class QLabel;
class QPushButton;

class CTeamKHZLPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamKHZLPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    // Reloads the customers of the company and refreshes the title bar.
    void activate() override;

    // The export's file name at that time: "yyyy_MM_dd hh_mm_ss 客户资料.xls".
    static QString exportFileName(const QDateTime &time);

    CHyPanel *groupPanel() const { return m_panel; }
    CKhzlTableWidget *table() const { return m_table; }
    CSearchLineEdit *searchEdit() const { return m_search; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *newButton() const { return m_new; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *managerLabel() const { return m_manager; }

public slots:
    void onResponseGetProjectDetial(qint64 id);
    void on_btnNew_clicked();
    void onBtnExportClicked();
    void onBtnSearchClicked();
    void onResponseSearch(const QString &keyword);
    void onResponseSearchFocusOut();

private:
    QLabel *m_name;
    QLabel *m_manager;
    CSearchLineEdit *m_search;
    QPushButton *m_searchButton;
    QPushButton *m_export;
    QPushButton *m_new;
    CHyPanel *m_panel;
    CKhzlTableWidget *m_table;
};
