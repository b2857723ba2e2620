// CProTreeItem: the row of one project, company or folder in the trees of
// the copy-to dialog's project and company tabs: an expander (shown once a
// child is added under the row), a picture, the name and the person in
// charge, and an arrow while the mouse is over the row. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CProTreeItem;
}

class CProTreeItem : public QWidget
{
    Q_OBJECT
public:
    explicit CProTreeItem(QWidget *parent = nullptr);
    ~CProTreeItem() override;

    void useListIcon();
    void setIcon(const QString &path);
    void setName(const QString &name);
    void setSubText(const QString &text);
    QString name() const;
    QString iconStyle() const;

signals:
    void signal_clicked(bool checked);

public slots:
    void on_pushButton_clicked(bool checked);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::CProTreeItem> ui;
};
