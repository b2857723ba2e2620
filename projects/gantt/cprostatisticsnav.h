// CProStatisticsNav: the bar of four state buttons over the company Gantt
// (all, in progress, finished, stopped). A click unchecks the other three
// and tells the chart the chosen state (0 to 3); it keeps no other state.
#pragma once

#include <QWidget>

class QPushButton;

class CProStatisticsNav : public QWidget
{
    Q_OBJECT
public:
    explicit CProStatisticsNav(QWidget *parent = nullptr);

    QPushButton *button(int state) const { return m_buttons.value(state); }

signals:
    void signal_allProject(int state);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();

private:
    void choose(int state);

    QList<QPushButton *> m_buttons;
};
