// The fixed-size empty-state panel with a picture and the text "暂无数据噢",
// shown in place of an empty chart.
#pragma once

#include <QWidget>

namespace Ui {
class CNoDataWidget;
}

class CNoDataWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CNoDataWidget(QWidget *parent = nullptr);
    ~CNoDataWidget() override;

private:
    Ui::CNoDataWidget *ui;
};
