// CProjectSettingWidget: the dialog "项目信息" of one project. For its
// person in charge a form of name, description, dates, level and owner
// (the user or one of the user's companies) saved with one request; for
// everybody else the same information read-only (450 px; 300 for a
// sub-project). A sub-project edits only name and dates (400 px) and saves
// its stored description, level and owner unchanged.
//
// Saving checks first: an empty name or an end before the start gives a
// tip and keeps the dialog open with the edits. Moving a company project to
// another owner first shows a notice; its "知道了" saves, its close button
// brings the dialog back with the edits. A company project whose company is
// not among the user's companies keeps its owner unless the user picks one.
//
// The pages are filled at the first paint after the detail answer.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QPair>

class CDateEdit;
class CLimitLineEdit;
class CLimitTextEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;

namespace projectsettings {
class CompanyChoices;
}

class CProjectSettingWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kReadOnlyHeight = 450;
    static constexpr int kSubProjectHeight = 400;
    static constexpr int kSubProjectReadOnlyHeight = 300;

    explicit CProjectSettingWidget(QWidget *parent = nullptr);
    ~CProjectSettingWidget() override;

    void setProjectId(qint64 projectId);

    bool isEditable() const { return m_manager; }
    int currentPage() const;
    CLimitLineEdit *nameEdit() const { return m_name; }
    CLimitTextEdit *descriptionEdit() const { return m_description; }
    CDateEdit *startDate() const { return m_start; }
    CDateEdit *endDate() const { return m_end; }
    QRadioButton *levelButton(int level) const;
    QRadioButton *personalButton() const { return m_personal; }
    QRadioButton *companyButton(qint64 companyId) const;
    QList<QRadioButton *> companyButtons() const;
    QString readOnlyText(const QString &name) const;

signals:
    void signalUpdateCurrentProject(const QString &name);

public slots:
    void onResponseGetProjectDetial(qlonglong projectId);
    void onResponseGetProjects();
    void onStartDateChanged(const QDate &date);
    void onStartDateTextChanged(const QString &text);
    void onBtnSaveClicked();
    void onUpdateProject();
    void onShowWidget();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildEditPage();
    QWidget *buildReadOnlyPage();
    void fill();
    void fillEditable();
    void fillReadOnly();
    void checkOwnerButton();
    // The owner the save sends: (type, id).
    QPair<int, qint64> chosenOwner() const;
    bool saveProject();

    qint64 m_projectId = 0;
    TaskBo m_project;
    bool m_manager = false;
    bool m_fillPending = false;
    bool m_ownerTouched = false;
    QStackedWidget *m_pages;
    CLimitLineEdit *m_name;
    CLimitTextEdit *m_description;
    QLabel *m_created;
    CDateEdit *m_start;
    CDateEdit *m_end;
    QRadioButton *m_levels[3];
    QRadioButton *m_personal;
    QWidget *m_ownerArea;
    QVBoxLayout *m_ownerLayout;
    projectsettings::CompanyChoices *m_companies;
    QLabel *m_roName;
    QTextEdit *m_roDescription;
    QLineEdit *m_roTime;
    QLineEdit *m_roLevel;
    QLabel *m_roOwner;
};
