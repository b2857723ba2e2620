// One card of the back-office page: a picture with the console's icon, its
// title and a short description. A press anywhere on the card opens the
// console's address in the browser; only web addresses are opened.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CBackstageItem;
}

class CBackstageItem : public QWidget
{
    Q_OBJECT
public:
    explicit CBackstageItem(QWidget *parent = nullptr);
    ~CBackstageItem() override;

    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setImages(const QString &background, const QString &icon);
    void setUrl(const QString &address) { m_address = address; }
    QString url() const { return m_address; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CBackstageItem> ui;
    QString m_address;
};
