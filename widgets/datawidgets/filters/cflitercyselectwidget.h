// The member filter drop-down of the task board and the project task tree
// (filter type 3): "所有成员" and one row per member of the source project or
// company, lowest relation type first, then by name, with a search over the
// names. Shown, it asks for the source's record again; the rows are rebuilt
// at the next paint after the answer for that source. GUI thread.
#pragma once

#include <widgets/filters/cfliterselectwidget.h>

class CFliterCySelectWidget : public CFliterSelectWidget
{
    Q_OBJECT
public:
    // The source kind of a project; any other kind means a company.
    static constexpr int kProjectSource = 10010001;

    explicit CFliterCySelectWidget(QWidget *parent = nullptr);

    void setMemberSource(qint64 sourceId, int kind);
    qint64 sourceId() const { return m_sourceId; }
    void Show() override;
    void loadItems() override;
    void reloadMembers();

public slots:
    void onResponseGetProjectDetial(qlonglong id);

private:
    qint64 m_sourceId = 0;
    int m_sourceKind = 0;
};
