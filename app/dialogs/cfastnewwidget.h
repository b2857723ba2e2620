// Quick create: the small pop-up behind the navigation bar's "+", with three
// picture buttons that open the add-friend, new-group and new-project
// dialogs. One pop-up per process, made on first use; the main window shows
// and hides it, and it hides itself when it loses activation (a click
// anywhere else). CToolButton is its button: a picture above a caption,
// lit while the pointer is over it, reporting a left press as clicked.
// GUI thread only.
#pragma once

#include <QWidget>

class QLabel;

class CToolButton : public QWidget
{
    Q_OBJECT
public:
    explicit CToolButton(QWidget *parent = nullptr);
    void setIcon(const QString &path);
    void setText(const QString &text);
    QString text() const;
    bool isHovered() const { return m_hovered; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_text;
    bool m_hovered = false;
};

class CFastNewWidget : public QWidget
{
    Q_OBJECT
public:
    // A button's index and the dialog it opens.
    struct Entry
    {
        const char *className;
        const char *title;
    };
    static Entry entry(int index);

    static CFastNewWidget *instance();
    explicit CFastNewWidget(QWidget *parent = nullptr);

public slots:
    void onNewClicked(int index);

protected:
    bool event(QEvent *event) override;
};
