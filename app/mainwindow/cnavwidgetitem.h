// One entry of the main window's navigation bar: icon, text, the red dot of
// unread messages, and the checked look of the entry whose page is shown.
// A separator entry only draws the dividing line.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CNavWidgetItem;
}

class CNavWidgetItem : public QWidget
{
    Q_OBJECT
public:
    // Icon paths are resource paths without the leading ':'.
    CNavWidgetItem(const QString &normalIcon, const QString &selectedIcon, const QString &text,
        QWidget *parent = nullptr);
    ~CNavWidgetItem() override;

    // Ignored for separators; emits sgItemClick(checked) when emitSignal is set.
    void setChecked(bool checked, bool emitSignal);
    bool isChecked() const { return m_checked; }
    void makeSeparator();
    bool isSeparator() const { return m_separator; }
    // The dot shows for any count but 0.
    void setBadge(int count);
    bool hasBadge() const;
    QString text() const;

signals:
    void sgItemClick(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyLook();

    std::unique_ptr<Ui::CNavWidgetItem> ui;
    bool m_checked = false;
    bool m_separator = false;
    QString m_normalIcon;
    QString m_selectedIcon;
    QString m_textStyle;
    QString m_rootStyle;
};
