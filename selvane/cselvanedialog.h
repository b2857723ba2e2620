// Selvane's dialog: Qt's non-native file dialog set up so that files and
// folders are picked together. OK takes the view's selection: nothing picked
// gives the folder shown; a lone "/" or an item without a path keeps the
// dialog open. A name or path the user typed into the name field (one, or
// several in quotes; relative to the folder shown, "~" for the home folder)
// is taken instead once it names existing files or folders; one that does
// not is said and the dialog stays open. It stands over the window it was
// opened from. Internal to the library; GUI thread only.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

class CSelvaneDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit CSelvaneDialog(QWidget *parent = nullptr);

    // Stands over `opener`'s window (the window manager keeps it above) and
    // centres on it, without taking on its looks as a child would; modal to
    // that window only.
    void placeOver(QWidget *opener);

    // The paths collected at the last accepted OK, in selection order.
    QStringList selectedPaths() const { return m_selectedPaths; }

    // The view's selection as paths; an empty selection gives the folder
    // shown, an item without a path an empty string.
    QStringList viewSelection() const;

    // True for exactly one path that is a root ("/") or has no path at all.
    static bool isSingleRootSelection(const QStringList &paths);

    // The names of the name field as paths: `text` holds one name, or
    // several each in double quotes; relative names are in `folder`, "~"
    // is the home folder.
    static QStringList typedPaths(const QString &text, const QString &folder);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitColumns();

    QStringList m_selectedPaths;
    // The window it stands over.
    QPointer<QWidget> m_over;
    bool m_hookRan = false;
    // The name field holds what the user typed (not a selection's names).
    bool m_typed = false;
};
