// The order in which a list shows the rows of its model, when that is not
// the model's own: position p shows model row rowAt(p). A list whose rows
// arrive in one order and are shown in another (the recent chats come in
// id order and show by time) keeps its model in arrival order, so that a
// new row is appended and no row already loaded moves in the model's item
// storage; only this order takes the row at its place.
//
// The positions are kept in chunks of a few hundred rows, with the chunks'
// sizes in a Fenwick tree: finding the row at a position, a row's position
// and moving a row cost a search through the chunks (log of their number)
// and a shift inside one chunk, however many rows the list holds.
//
// The order follows the model: rows appended to it are shown at the end,
// and its last rows removed (a paging list's loading row) leave the order
// as cheaply; rows inserted elsewhere, removed elsewhere or moved and a
// reset or sort of the model rebuild it (rows inserted inside the model
// shown at the end, a sort or reset showing the model's order), which costs
// a pass over every row.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QVector>

#include <vector>

class QAbstractItemModel;

class RowOrder : public QObject
{
    Q_OBJECT
public:
    // Rows per chunk as the order is built; a chunk splits at twice that.
    static constexpr int kChunkRows = 256;

    explicit RowOrder(QAbstractItemModel *model, QObject *parent = nullptr);

    int count() const { return m_count; }
    // The model row shown at the position, or -1 outside the rows.
    int rowAt(int position) const;
    // Where the model row is shown, or -1 when the model has no such row.
    int positionOf(int row) const;
    // Shows the model row at the position (counted without the row): the
    // rows from there on move down by one.
    void move(int row, int position);
    // Every model row in the order to show them (each row once).
    void setOrder(const QVector<int> &rows);
    // The model rows from the first position to the last.
    QVector<int> rows() const;

signals:
    // Rows are shown at other positions (not emitted for rows appended).
    void reordered();

private:
    void rebuild(const QVector<int> &rows);
    void resetToModel();
    void append(int row);
    // Puts the row into the chunk that shows the position.
    void insertAt(int row, int position);
    void takeOut(int row);
    // The chunk (by its place in the order) holding the position, and the
    // position's offset in it; the end goes into the last chunk.
    int chunkAt(int position, int &offset) const;
    void splitChunk(int index);
    void fenwickAdd(int index, int delta);
    // Rows in the chunks before the one at `index`.
    int rowsBefore(int index) const;
    void rebuildFenwick();

    QAbstractItemModel *m_model;
    // The chunks by id; their ids in the order shown, and each id's place.
    std::vector<std::vector<int>> m_chunks;
    std::vector<int> m_ids;
    std::vector<int> m_indexOf;
    std::vector<int> m_fenwick;
    // The chunk id of each model row.
    std::vector<int> m_chunkOf;
    int m_count = 0;
};
