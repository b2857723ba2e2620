// CCYItem: one tag of the member picker: avatar, name (elided, whole in the
// tool tip) and a delete button that asks to remove the person. GUI thread.
#pragma once

#include <QWidget>

#include <memory>

struct PersonBean;

namespace Ui {
class CCYItem;
}

class CCYItem : public QWidget
{
    Q_OBJECT
public:
    explicit CCYItem(QWidget *parent = nullptr);
    ~CCYItem() override;

    void setPerson(const PersonBean &person);
    // A person the user manager does not hold yet shows the id as name, so
    // that the tag can be seen and removed until the name arrives.
    void setUserId(qint64 id);
    void setDeletable(bool deletable);
    void setBorderShown(bool shown);

    qint64 userId() const { return m_id; }
    QString name() const;
    bool isDeletable() const;

signals:
    void signal_deleteItem(qint64 id);

private slots:
    void on_pushButton_clicked();

private:
    void showName(const QString &name, int width);

    std::unique_ptr<Ui::CCYItem> ui;
    qint64 m_id = 0;
};
