// CPictureViewer: the picture window behind the bridge's PreviewImage and
// PreviewImageList while the messaging side offers no viewer of its own. It
// shows one picture scaled to fit; in paging mode its previous and next
// buttons and the Left and Right keys ask the host paging callback for the
// neighbouring picture, each only while its flag allows. An empty path keeps
// the picture and only updates the buttons. A loading animation (.gif) runs
// as a movie. A picture is measured by its header first: one beyond the
// limits of boundedpicture says "图片过大，无法显示" and is never decoded, a
// larger one than the screen is decoded at the screen's size. GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;

class CPictureViewer : public QWidget
{
    Q_OBJECT
public:
    explicit CPictureViewer(QWidget *parent = nullptr);

    // Paging mode: the picture with its neighbour flags.
    void showPicture(const QString &path, bool hasNext, bool hasPrevious);
    // Single mode: the picture without paging.
    void showSingle(const QString &path);
    QString currentPath() const { return m_path; }
    // What stands in the picture's place when there is none ("" otherwise).
    QString shownText() const;
    bool canGoNext() const;
    bool canGoPrevious() const;

signals:
    // 1 next, 0 previous (the host paging callback's flag).
    void signal_paging(int next);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load(const QString &path);
    void fit();

    QLabel *m_picture = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QMovie *m_movie = nullptr;
    QPixmap m_pixmap;
    QString m_path;
};
