// CDirNavigateItemWidget: one folder of the path bar: its name as a link (or
// the back arrow, the grey current folder, the "..." of a long path, a
// title) and the separator picture after it. A left press reports the
// item's position in the bar. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CDirNavigateItemWidget;
}

class CDirNavigateItemWidget : public QWidget
{
    Q_OBJECT
public:
    enum Style { BackStyle = 0, CurrentStyle = 1, LinkStyle = 2, EllipsisStyle = 3, TitleStyle = 4 };

    CDirNavigateItemWidget(qint64 folderId, QWidget *parent);
    ~CDirNavigateItemWidget() override;

    void setup(int style, const QString &text, int position);
    void setStyle(int style);
    int style() const { return m_style; }
    void setText(const QString &text);
    // The full name (never the elided one).
    QString text() const;
    qint64 folderId() const { return m_folderId; }
    int position() const { return m_position; }
    void fitText();

signals:
    void clicked(int position);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showName();

    std::unique_ptr<Ui::CDirNavigateItemWidget> ui;
    QString m_name;
    qint64 m_folderId = 0;
    int m_position = 0;
    int m_style = -1;
};
