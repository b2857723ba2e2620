// The company switch pop-up of the home page: one row per cached company; a
// click makes that company the current one of the departments manager,
// reports it (signal_defaultTask) and hides the pop-up. It hides itself when
// its window loses activation. GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace Ui {
class CTDQHWidget;
}

class CTDQHWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTDQHWidget(QWidget *parent = nullptr);
    ~CTDQHWidget() override;

    void reload();
    QListWidget *listWidget() const;

signals:
    void signal_defaultTask();

private slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::CTDQHWidget *ui;
    QPixmap m_background;
};
