// A push button that shows one picture normally and another while the mouse
// is over it or while it is checked (title-bar and tool buttons).
#pragma once

#include <QPixmap>
#include <QPushButton>

class CPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CPushButton(QWidget *parent = nullptr);
    CPushButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    void setNormalIcon(const QString &path);
    void setHoverIcon(const QString &path);
    void setCheckedState(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showPicture(const QPixmap &picture);

    QPixmap m_hoverPixmap;
    QPixmap m_normalPixmap;
};
