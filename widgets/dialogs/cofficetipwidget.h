// The warning shown before a document opens in the online Office page when
// it is of an old Office format or large: it explains why and lets the user
// go on online (the address opens in the system browser) or not. A frameless
// dialog drawn inside the shade, with a shadow. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

namespace Ui {
class COfficeTipWidget;
}

class COfficeTipWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit COfficeTipWidget(QWidget *parent = nullptr);
    ~COfficeTipWidget() override;

    void setTipMode(bool oldFormat, bool large);
    void setUrl(const QString &address);
    QString url() const { return m_url; }

private slots:
    void onBtnCancelClicked();
    void onBtnOkClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openUrl();

    Ui::COfficeTipWidget *ui;
    QString m_url;
};
