// Creates a company with its name, region (province and city) and industry.
// The regions come from the cached region list, the industries from the
// industry chooser; OK sends one request and closes, and the tip follows
// the service's answer. When the regions or the industries do not come
// (refused, unanswered, without their list), a line beside the buttons says
// so with "重试", which asks again for what is missing.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <memory>

class CGsHyPanel;
class CReadFailureRow;
class CLimitLineEdit;
class QComboBox;
class QPushButton;

namespace Ui {
class CCreateTeamWidget;
}

class CCreateTeamWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCreateTeamWidget(QWidget *parent = nullptr);
    ~CCreateTeamWidget() override;

    CLimitLineEdit *nameEdit() const;
    QComboBox *provinceBox() const;
    QComboBox *cityBox() const;
    CGsHyPanel *industryPanel() const;
    QPushButton *okButton() const;
    // Why the regions or industries are missing (empty while none failed).
    QString readFailure() const;

private slots:
    void onOkBtnClicked();
    void onNameTextChanged(const QString &text);
    void onCurrentIndexChanged(int index);

private:
    void fillRegions();
    void submitCompany();
    bool regionsMissing() const;
    bool industriesMissing() const;
    void readMissing();
    void showReadFailure(const QString &message);

    std::unique_ptr<Ui::CCreateTeamWidget> ui;
    CReadFailureRow *m_failure = nullptr;
};
