// The network notice that the main window shows at the bottom of its area
// when the connection is lost (state 2) or comes back (state 3). A frameless
// child of the shade, centred 10 px above the shade's bottom edge. GUI
// thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

namespace Ui {
class CNetTipWidget;
}

class CNetTipWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CNetTipWidget(QWidget *parent = nullptr);
    ~CNetTipWidget() override;

    void setNetState(int state);
    void moveToParentCenter() override;

private slots:
    void onBtnRefreshClicked();

private:
    Ui::CNetTipWidget *ui;
};
