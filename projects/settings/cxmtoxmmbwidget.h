// CXmToXmmbWidget: the dialog "生成模板" that saves the project's task
// structure as a new personal template: a name and one of the user's own
// template categories. A user without categories gets "我的模板" made for
// them (once, however often the list arrives). The name is checked before
// the category; the request is sent and the dialog closes, the templates
// manager tips the outcome.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QComboBox;
class QLineEdit;

class CXmToXmmbWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CXmToXmmbWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *categories() const { return m_categories; }

public slots:
    void onOkBtnClicked();
    void onResponseGetXmmbLmList();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_projectId = 0;
    bool m_askedDefault = false;
    QLineEdit *m_name;
    QComboBox *m_categories;
};
