// Question or notice dialog over the shade, with three pages: the ordinary
// tip (cancel, minimise-to-tray and OK), an archived-project notice with a
// restart button and a no-access notice with a contact-the-administrator
// button. Built by the window registry for "CTipWidget" with a title; it
// closes on OK, cancel, close and minimise, and answers by its signals.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

namespace Ui {
class CTipWidget;
}

class QLabel;

class CTipWidget : public CUserDialog
{
    Q_OBJECT
public:
    CTipWidget(QWidget *parent, const QString &title);
    ~CTipWidget() override;

    void setMessage(const QString &text);
    void setButtonText(const QString &cancelText, const QString &okText);
    void hideCancelButton();
    void hideButtons();
    void showMinButton();
    void setNoteText(const QString &text);
    // A line under the message naming what it is about (an address, a
    // path): whole where it fits the message's width, else shortened in its
    // middle, the whole in its tool tip. It keeps clear of the buttons.
    void setDetailText(const QString &text);
    void setHeadImage(const QString &imagePath);
    void showArchivedPage(bool canRestart);
    void showNoAccessPage();

signals:
    void signal_okclicked();
    void signal_cancelclicked();
    void signal_minClicked();
    void signal_reStartProject(bool restart);
    void signal_findManager();

private slots:
    void onBtnOkClicked();
    void onBtnCancelClicked();
    void on_minBtn_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Ui::CTipWidget *ui;
    QLabel *m_detail = nullptr;
};
