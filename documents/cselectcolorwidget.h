// CSelectColorWidget: the little popup in which the user picks the colour
// tag of a document. One picker serves all rows of a kind; the row moves it
// next to its colour cell and toggles it. A choice sends the new tag through
// the document hub ("arcId" and "tag", decimal texts) and hides the picker
// at once; the row changes colour only when the hub confirms. The picker
// hides on losing activation and on a press in another window. A change the
// service refuses shows the service's text.
// GUI thread only.
#pragma once

#include <widgets/ccapturermanager.h>

#include <QSet>
#include <QWidget>

#include <memory>

namespace Ui {
class CSelectColorWidget;
}

class CSelectColorWidget : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    explicit CSelectColorWidget(QWidget *parent = nullptr);
    ~CSelectColorWidget() override;

    void setTarget(qint64 documentId, int currentTag);
    // Toggles the picker beside a row's colour cell (20 px right, just under
    // the cell), standing over that row's window: the window manager keeps
    // a window given its opener's window above it.
    void toggleBeside(QWidget *cell);
    qint64 documentId() const { return m_documentId; }
    int currentTag() const { return m_currentTag; }

    void handleCapturedWindow(QWidget *target) override;

public slots:
    void onColorClicked(int tag);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::CSelectColorWidget> ui;
    qint64 m_documentId = 0;
    int m_currentTag = 0;
    // Documents whose change this picker sent and the hub has not refused.
    QSet<qint64> m_sentIds;
};
