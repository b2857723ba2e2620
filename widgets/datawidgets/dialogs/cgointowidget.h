// CGoIntoWidget: the modal notice "提示" that tells why something cannot be
// opened or done (a deleted, finished or stopped project or task, a member
// taken off, an operation another administrator blocks). One icon, one
// message, one button.
//
// A plain notice closes itself three seconds after it was made; a notice
// that names a person in charge (setOwnerId) stays and offers "联系负责人",
// which opens the conversation with that person on the contacts page.
// Openers use ShowWidgetByName("CGoIntoWidget"), then setMessage and, for a
// person in charge, setOwnerId; setAutoClose(false) keeps a notice without a
// person. The window registry deletes the dialog after it closed.
//
// GUI thread only; the close timer fires there.
#pragma once

#include <core/cnavigatemanager.h>
#include <widgets/dialogs/cuserdialog.h>

#include <functional>

namespace Ui {
class CGoIntoWidget;
}
class QTimer;

class CGoIntoWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kCloseDelaySeconds = 3;
    static const QString &contactButtonText();

    explicit CGoIntoWidget(QWidget *parent = nullptr);
    ~CGoIntoWidget() override;

    // The message; a non-empty style becomes the icon's style sheet and the
    // button offers to contact the person in charge.
    void setMessage(const QString &text, const QString &style = QString());
    // The person in charge: the notice no longer closes by itself.
    void setOwnerId(qint64 personId);
    void setAutoClose(bool on);

    qint64 ownerId() const { return m_ownerId; }
    QString message() const;
    QString buttonText() const;
    // The single-shot close timer, for tests that drive it.
    QTimer *closeTimer() const { return m_closeTimer; }

    // Where "联系负责人" posts its navigation; the main window by default.
    using Navigator = std::function<void(const NavigateParam &param)>;
    static void setNavigator(Navigator navigator);

signals:
    void signal_clicked();
    void signal_close();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_Btn_Create_clicked();
    void on_btnClose_clicked();
    void onClose();

private:
    Ui::CGoIntoWidget *ui;
    qint64 m_ownerId = 0;
    QTimer *m_closeTimer = nullptr;
};
