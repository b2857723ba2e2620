// A dark rounded strip of up to three coloured texts inside a page that
// hides itself after 2000 ms (CTools::showStyleTip). It clears the slot that
// CTools keeps for it when it is destroyed with its page.
#pragma once

#include <QTimer>
#include <QWidget>

namespace Ui {
class CStyleTipWidget;
}

class CStyleTipWidget : public QWidget
{
    Q_OBJECT
public:
    CStyleTipWidget(QWidget *parent, CStyleTipWidget **slot);
    ~CStyleTipWidget() override;

    void setTexts(const QString &text1, const QString &text2, const QString &text3);

private slots:
    void onTimeOut();

private:
    QTimer m_timer;
    CStyleTipWidget **m_slot;
    Ui::CStyleTipWidget *ui;
};
