// CXmItemSelectWidget: the two-pane member picker of the member management
// dialog. The left pane lists the candidates, the right pane the picked
// people; it builds both from the projects manager's caches only.
//
// Members mode: the candidates are the groups and people of the last
// member-picker answer; the project's members start picked, the first member
// in charge as a fixed row, administrators (unless the user is the manager)
// and the company's manager as protected rows that explain why they cannot
// be removed. Administrators mode: the candidates are the project's members
// but its manager; the administrators start picked, the company's manager
// protected.
//
// A reload never empties the picked list first and never lists an id twice.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class CSelectListWidget;
class CSelectTreeWidget;
class QLabel;
class QPushButton;

class CXmItemSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CXmItemSelectWidget(QWidget *parent = nullptr);

    void setProject(qint64 projectId, bool administratorsMode);
    void setWarnOnExisting(bool on) { m_warnOnExisting = on; }
    virtual void reloadItems();
    QList<qint64> selectedIds() const;

    CSelectTreeWidget *sourceTree() const { return m_src; }
    CSelectListWidget *pickedList() const { return m_dst; }
    QPushButton *clearButton() const { return m_clear; }
    QString countText() const;

public slots:
    void onAddItems(const QSet<qint64> &ids);
    void onAddItem(qint64 id);
    void onDeleteItem(qint64 id);
    void onBtnClearClicked();

private:
    QVariantMap itemOf(qint64 id) const;
    void addPicked(qint64 id, bool showTip);
    void addProtected(qint64 id, const QString &message);
    void addFixed(qint64 id);
    void addPickedList(const QList<qint64> &ids);
    static void removeCandidate(QVariantList &items, qint64 id);
    QString selectedCountText() const;
    void updateCountAndClear();
    void syncTreeChecks();

    qint64 m_projectId = 0;
    bool m_administrators = false;
    bool m_hasProtected = false;
    bool m_warnOnExisting = false;
    QMap<qint64, QString> m_memberNames;
    CSelectTreeWidget *m_src;
    CSelectListWidget *m_dst;
    QLabel *m_count;
    QPushButton *m_clear;
};
