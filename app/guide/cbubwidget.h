// The transparent overlay of a running bubble guide: it covers the main
// window (or the shade over it) and turns a mouse press delivered to it into
// "next". It draws nothing: the window below stays visible. A running guide
// lets the window's clicks pass through it (CBubGuidWidget).
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CBubWidget;
}

class CBubWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CBubWidget(QWidget *parent = nullptr);
    ~CBubWidget() override;

signals:
    void signal_next();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CBubWidget> ui;
};
