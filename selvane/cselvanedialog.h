// Selvane's dialog: Qt's non-native file dialog set up so that files and
// folders are picked together. OK takes the view's selection, never the typed
// name: nothing picked gives the folder shown; a lone "/" or an item without
// a path keeps the dialog open. Internal to the library; GUI thread only.
#pragma once

#include <QFileDialog>
#include <QStringList>

class CSelvaneDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit CSelvaneDialog(QWidget *parent = nullptr);

    // The paths collected at the last accepted OK, in selection order.
    QStringList selectedPaths() const { return m_selectedPaths; }

    // The view's selection as paths; an empty selection gives the folder
    // shown, an item without a path an empty string.
    QStringList viewSelection() const;

    // True for exactly one path that is a root ("/") or has no path at all.
    static bool isSingleRootSelection(const QStringList &paths);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_selectedPaths;
    bool m_hookRan = false;
};
