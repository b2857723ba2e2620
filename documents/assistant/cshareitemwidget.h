// CShareItemWidget: one row of the share-link list: its check box, the
// type icon, the name (a click opens what the link shares), the creation
// date, the marks of a private and of a read-only link, and the buttons to
// copy the link, cancel it and switch its access password. The row only
// reports; the list and the share centre act. Rows are recycled by the
// list: the setters fill a row for another link. GUI thread only.
#pragma once

#include <widgets/controls/cstatebutton.h>
#include <widgets/lists/iselectableitem.h>

#include <QDateTime>
#include <QWidget>

#include <memory>

namespace Ui {
class CShareItemWidget;
}

class CShareItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 400;

    explicit CShareItemWidget(QWidget *parent = nullptr);
    ~CShareItemWidget() override;

    void setShareId(qint64 id) { m_id = id; }
    qint64 shareId() const { return m_id; }
    void setFileType(int type);
    void setDate(const QDateTime &date);
    void setName(const QString &name);
    void setLockState(bool on);
    bool lockState() const { return m_lock; }
    void setReadOnlyMark(bool readOnly);

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

    // The text put on the clipboard for a link of this row: the address,
    // and with the password on four blanks, "访问密码：" and the password.
    static QString linkText(const QString &url, const QString &password, bool withPassword);

signals:
    void signal_checkstatechanged(int state);
    void signal_delete(qint64 id);
    void signal_clickfilename(qint64 id);
    void signal_dbclickfilename(qint64 id);
    void signal_showstylemessage(const QString &text);

public slots:
    void onCheckStateChanged(bool checked);
    void onSignalLockStateChanged(ButtonState state);
    void onBtnCancelClicked();
    void onBtnCopyClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBackground(bool selected);

    std::unique_ptr<Ui::CShareItemWidget> ui;
    QString m_name;
    int m_type = 0;
    bool m_lock = false;
    qint64 m_id = 0;
};
