// A group row (company, department, project, chat or contact group) of the
// selection tree: expand arrow, optional picture, title and second line, and
// an add-all button shown while the pointer is over the row. GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class CSelectGroupWidget;
}

class CSelectGroupItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSelectGroupItemWidget(QWidget *parent = nullptr);
    ~CSelectGroupItemWidget() override;

    void setTitle(const QString &title);
    QString title() const;
    void setInfo(const QString &info);
    void setIcon(const QPixmap &picture, bool square);
    void setSubGroupIndent();
    void setArrowVisible(bool visible);
    void setAddAllEnabled(bool enabled) { m_addAllEnabled = enabled; }
    bool isAddAllEnabled() const { return m_addAllEnabled; }
    void updateArrow(bool expanded);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }

signals:
    void signal_itemClicked(bool expanded);
    void signal_selectallclicked();

private slots:
    void on_label_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Ui::CSelectGroupWidget *ui;
    bool m_expanded = false;
    bool m_addAllEnabled = false;
};
