// The people of a project, discussion group or company as a grid of person
// chips (five to a row), with an add tile that opens the member picker. The
// first chip is the owner (the member whose relation type is 1, or the
// logged-in user): it carries the owner badge and cannot be removed. The
// panel keeps the other picked people as decimal id texts (data()).
//
// A picked person whom neither the users manager nor the names seen so far
// know is shown with the id as name, and the panel asks the users manager
// for the person; the chip gets the name when it arrives. GUI thread only.
#pragma once

#include <widgets/teams/selectinfo.h>

#include <QMap>
#include <QSet>
#include <QVariant>
#include <QWidget>

struct TaskBo;

namespace Ui {
class CPersonShowWidget;
}

class CPersonShowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPersonShowWidget(QWidget *parent = nullptr);
    ~CPersonShowWidget() override;

    // The five columns fill the panel's width: a host with room to spare
    // calls this, turns the horizontal bar off and gets the vertical bar's
    // width, which it gives the panel beside the five columns (out of its
    // right margin), so that the bar never covers the last column.
    int keepRoomForScrollBar();

    void showCurrentUser();
    // type 4: a discussion group, 0: a project, 5: a company.
    void setOwner(qint64 id, int type);
    void setOwnerByImTeamId(qint64 imTeamId);
    QVariant data() const { return m_selection; }
    qint64 objectId() const { return m_objectId; }
    SelectInfo ownerRecord() const { return m_owner; }

signals:
    void signal_addMemners();

public slots:
    void onAddPerson(QList<SelectInfo> &list);
    void onDelPerson(qint64 id);
    void on_addBtn_clicked();

private slots:
    void onResponseGetPersonInfo(qlonglong personId);

private:
    void resetGrid();
    void addAddTile();
    void addPersonChip(const SelectInfo &info);
    void rebuildChips();
    void loadMembers(const TaskBo &record);
    void askForName(qint64 id);

    Ui::CPersonShowWidget *ui;
    QVariant m_selection;
    SelectInfo m_owner;
    QMap<qint64, QString> m_names;
    int m_column = 0;
    int m_row = 0;
    bool m_editable = true;
    bool m_hasAddTile = false;
    qint64 m_objectId = 0;
    QSet<qint64> m_askedNames;
};
