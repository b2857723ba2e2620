// The dialog "工时统计-<member>": the member's work-hour calendar and, for
// administrators of the current company, the member's hours per project.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QMap>

class CGrGstjWidget;
class CGrXmGstjPage;
class QAbstractButton;
class QLabel;
class QStackedWidget;

class CGstjWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CGstjWidget(QWidget *parent = nullptr);

    void setMember(qint64 companyId, qint64 memberId);

    QLabel *titleLabel() const { return m_title; }
    QAbstractButton *tabButton(int index) const { return m_tabs.value(index); }
    QStackedWidget *stack() const { return m_stack; }
    CGrGstjWidget *hoursPanel() const { return m_panel; }
    CGrXmGstjPage *projectPage() const { return m_projects; }

public slots:
    void onBtttonClicked(int index);

private:
    QLabel *m_title;
    QStackedWidget *m_stack;
    CGrGstjWidget *m_panel;
    CGrXmGstjPage *m_projects;
    QMap<int, QAbstractButton *> m_tabs;
};
