// CPathDisplayWidget: one line showing a folder path, the upper folders
// joined by " > " in one label and the last folder in a second, shortened to
// a given width so that the last folder stays readable. GUI thread only.
#pragma once

#include <widgets/controls/cdirnavigatewidget.h>

#include <QWidget>

#include <memory>

namespace Ui {
class CPathDisplayWidget;
}
class QFontMetrics;

class CPathDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPathDisplayWidget(QWidget *parent = nullptr);
    ~CPathDisplayWidget() override;

    void setPath(const QList<DirPathNode> &path, int width);
    QString headText() const;
    QString tailText() const;

    // Shortens head (ending in " > ") and tail to `width` pixels together:
    // a short head stays whole; a long one gets its share of the width but
    // at most three quarters, less when the tail is narrow.
    static void fitHeadAndTail(const QFontMetrics &metrics, QString &head, QString &tail, int width);

private:
    std::unique_ptr<Ui::CPathDisplayWidget> ui;
};
