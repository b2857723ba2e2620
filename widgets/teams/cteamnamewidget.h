// One row of team-name chips in CTeamZhanShiWidget: takes names while its
// chips fit into its width limit; the newest chip stands leftmost.
// GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CTeamNameWidget;
}

class CTeamNameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamNameWidget(QWidget *parent = nullptr);
    ~CTeamNameWidget() override;

    void setWidthLimit(int limit) { m_widthLimit = limit; }
    // True when the name's chip stays in the row.
    bool addName(const QString &name);
    QStringList names() const;

private:
    Ui::CTeamNameWidget *ui;
    int m_widthLimit = 0;
};
