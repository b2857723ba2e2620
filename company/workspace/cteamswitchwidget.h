// The company switcher under the workbench's switch button: the user's other
// companies by name and "创建新公司". Choosing a company emits its id and
// hides the pop-up; the create button has a signal of its own.
//
// GUI thread only.
#pragma once

#include <company/workspace/cteampopup.h>

#include <QHash>

#include <memory>

class LazyRowWidgets;
class QListWidget;
class QListWidgetItem;

namespace Ui {
class CTeamSwitchWidget;
}

class CTeamSwitchWidget : public CTeamPopup
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 6;
    static constexpr int kRowHeight = 48;

    explicit CTeamSwitchWidget(QWidget *parent = nullptr);
    ~CTeamSwitchWidget() override;

    // The company the workbench shows: left out of the list. Rebuilds.
    void setCurrentTeam(qint64 teamId);
    QListWidget *listWidget() const;

signals:
    void signal_teamitemclicked(qint64 teamId);
    void signal_createteamclicked();

private slots:
    void onItemClicked(QListWidgetItem *item);
    void onResponseGetProjects();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void removeRow(qint64 teamId);

    std::unique_ptr<Ui::CTeamSwitchWidget> ui;
    qint64 m_currentTeamId = 0;
    LazyRowWidgets *m_rows;
    QHash<qint64, QListWidgetItem *> m_items;
};
