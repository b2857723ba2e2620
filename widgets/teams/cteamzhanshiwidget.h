// A plain white list area of the account settings window. It can show team
// names as rows of name chips (setTeamNames: names separated by ";"), each
// row holding as many chips as fit into 275 px. GUI thread only.
#pragma once

#include <QWidget>

class QListWidget;

namespace Ui {
class CTeamZhanShiWidget;
}

class CTeamZhanShiWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamZhanShiWidget(QWidget *parent = nullptr);
    ~CTeamZhanShiWidget() override;

    void setTeamNames(const QString &names);
    void addRow(const QString &name);
    QListWidget *listWidget() const;

private:
    Ui::CTeamZhanShiWidget *ui;
};
