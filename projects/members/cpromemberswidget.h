// CProMembersWidget: the members tab of the project page: the project's
// members as cards in a wrapping area, a title that counts them, and, for
// the project's administrators, "成员管理" (and for its manager also
// "设置管理员"), which ask the project page to open the member management
// dialog.
//
// Each showing asks for the member list and the project record again; an
// answer for the shown project marks the tab, and the next paint while it
// shows renders: one entry per person (a project may list one twice), cards
// of members gone removed, the others kept in place. The area holds a row per
// member but has cards only for the rows in view and a row or two around
// them, and fills the cards that leave those rows again with the members
// coming into view, so a project of thousands of members opens and scrolls
// at once.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/containers/itabwidget.h>

#include <QHash>
#include <QWidget>

class CMemberItem;
class QLabel;
class QScrollArea;
class QPushButton;

class CProMembersWidget : public QWidget, public ITabWidget
{
    Q_OBJECT
public:
    explicit CProMembersWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;

    qint64 projectId() const { return m_projectId; }
    bool isAdmin() const { return m_admin; }
    QString titleText() const;
    // Members shown (one row each) and the cards built for the rows in view.
    int memberCount() const;
    QList<qint64> memberIds() const;
    CMemberItem *card(qint64 memberId) const { return m_cards.value(memberId); }
    int cardCount() const { return m_cards.size(); }
    QScrollArea *area() const { return m_area; }
    QPushButton *membersButton() const { return m_btnMembers; }
    QPushButton *managersButton() const { return m_btnManagers; }

signals:
    void signal_editmembers(qint64 projectId);
    void signal_editmanagers(qint64 projectId);

public slots:
    void onResponseGetProjectDetial(qlonglong projectId);
    void onBtnSzglyClicked();
    void on_BtnMembers_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void showMembers();
    void buildVisibleCards();
    void clearCards();
    int columns() const;
    void placeCanvas();

    qint64 m_projectId = 0;
    bool m_admin = false;
    bool m_render = false;
    TaskBo m_project;
    QHash<qint64, TaskMemberBean> m_members;
    QHash<qint64, CMemberItem *> m_cards;
    // Cards kept hidden for the members that come into view next.
    QList<CMemberItem *> m_spareCards;
    QList<qint64> m_order;
    QLabel *m_title;
    QPushButton *m_btnManagers;
    QPushButton *m_btnMembers;
    QScrollArea *m_area;
    QWidget *m_canvas;
};
