// The client's confirmation and notice dialog.
//
// A white frameless box with a title bar, an icon, a message of up to three
// short lines and up to three buttons. Opened through ShowWidgetByName with
// the class name "CWarnWidget" and a title; the caller fills it and connects
// its signals. Every button closes it; the answer comes only by the signals,
// and the window registry deletes the dialog after its Close.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>

namespace Ui {
class CWarnWidget;
}

class CWarnWidget : public CUserDialog
{
    Q_OBJECT
public:
    CWarnWidget(QWidget *parent, const QString &title);
    ~CWarnWidget() override;

    // The message as plain text: names and texts from people and the
    // service show as they are written.
    void setMessage(const QString &text);
    // A message of the program's own markup ("<br>", colours); whatever it
    // holds from outside must be escaped (QString::toHtmlEscaped).
    void setRichMessage(const QString &html);
    void setButtonText(const QString &okText, const QString &cancelText);
    void setParams(const QList<qint64> &params);
    void showMiddleButton(const QString &text);
    void setOkButtonWidth120();
    void setSuccessIcon();
    // Whether the icon is the success picture (else the warning one).
    bool showsSuccessIcon() const;
    void fitMessageWidth();
    void hideButtons();
    void hideCancelButton();

    void moveToParentCenter() override;

    // Inserts line feeds at 28 and 57 characters unless the text has its own.
    static QString breakLines(const QString &text);

signals:
    void signal_middleclicked();
    void signal_okclicked();
    void signal_okclicked_params(QList<qint64> params);
    void signal_cancel();

private slots:
    void onBtnOkClicked();
    void onBtnCancelClicked();
    void onBtnMiddleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Puts the keyboard on the answer the dialog asks for (its OK button).
    void placeKeyboard();

    Ui::CWarnWidget *ui;
    QList<qint64> m_params;
};
