/*
 * Keeps a permutation of the model's top-level rows, cut into chunks addressed by id. m_ids holds
 * the ids in shown order with m_indexOf as its inverse, m_chunkOf leads from a row to its chunk,
 * and the Fenwick tree counts rows by a chunk's place, not its id. Positions are resolved through
 * chunkAt, rows through m_chunkOf and rowsBefore. Changes go either through insertAt and takeOut,
 * which update these tables together, or through rebuild, which makes them anew.
 */
#include <widgets/lists/roworder.h>

#include <QAbstractItemModel>

#include <algorithm>
#include <numeric>

RowOrder::RowOrder(QAbstractItemModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    resetToModel();
    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (parent.isValid())
                return;
            if (first == m_count) {
                for (int row = first; row <= last; ++row)
                    append(row);
                return;
            }
            const int added = last - first + 1;
            QVector<int> order = rows();
            // Shown rows are renumbered before the new ones go last: with [2, 0, 1] shown,
            // inserting model rows 1 to 2 gives [4, 0, 3, 1, 2].
            for (int &row : order) {
                if (row >= first)
                    row += added;
            }
            for (int row = first; row <= last; ++row)
                order.append(row);
            rebuild(order);
            emit reordered();
        });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (parent.isValid())
                return;
            // The model's last rows (a paging list's loading row): no row
            // is numbered anew.
            if (last == m_count - 1) {
                for (int row = last; row >= first; --row)
                    takeOut(row);
                m_chunkOf.resize(size_t(first));
                emit reordered();
                return;
            }
            const int removed = last - first + 1;
            QVector<int> order;
            order.reserve(std::max(0, m_count - removed));
            // Higher rows close the gap in the numbering: removing model row 1 from [2, 0, 1]
            // leaves [1, 0].
            for (int row : rows()) {
                if (row < first)
                    order.append(row);
                else if (row > last)
                    order.append(row - removed);
            }
            rebuild(order);
            emit reordered();
        });
    const auto reset = [this] {
        resetToModel();
        emit reordered();
    };
    connect(model, &QAbstractItemModel::rowsMoved, this, reset);
    connect(model, &QAbstractItemModel::layoutChanged, this, reset);
    connect(model, &QAbstractItemModel::modelReset, this, reset);
}

void RowOrder::resetToModel()
{
    QVector<int> order(m_model->rowCount());
    std::iota(order.begin(), order.end(), 0);
    rebuild(order);
}

void RowOrder::rebuild(const QVector<int> &rows)
{
    m_count = rows.size();
    m_chunks.clear();
    m_ids.clear();
    m_chunkOf.assign(size_t(m_count), -1);
    // An empty order still gets one empty chunk, because chunkAt takes m_ids.back() and insertAt
    // needs a chunk for the first row. 600 rows give chunks of 256, 256 and 88.
    for (int from = 0; from < m_count || m_chunks.empty(); from += kChunkRows) {
        const int to = std::min(m_count, from + kChunkRows);
        const int id = int(m_chunks.size());
        m_chunks.emplace_back(rows.cbegin() + from, rows.cbegin() + to);
        for (int row : m_chunks.back())
            m_chunkOf[size_t(row)] = id;
        m_ids.push_back(id);
    }
    m_indexOf = m_ids;
    rebuildFenwick();
}

void RowOrder::setOrder(const QVector<int> &rows)
{
    // The rows must be 0 to size - 1, each once: rebuild uses them as indexes into a table of that
    // size.
    rebuild(rows);
    emit reordered();
}

QVector<int> RowOrder::rows() const
{
    QVector<int> order;
    order.reserve(m_count);
    for (int id : m_ids) {
        for (int row : m_chunks[size_t(id)])
            order.append(row);
    }
    return order;
}

void RowOrder::rebuildFenwick()
{
    const size_t chunks = m_ids.size();
    m_fenwick.assign(chunks + 1, 0);
    for (size_t i = 0; i < chunks; ++i)
        m_fenwick[i + 1] = int(m_chunks[size_t(m_ids[i])].size());
    for (size_t i = 1; i <= chunks; ++i) {
        // i & (~i + 1) is the lowest set bit of i; adding it gives the next node covering i, so 6
        // passes its sum to 8. Going upwards, a node is complete before it is passed on.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= chunks)
            m_fenwick[parent] += m_fenwick[i];
    }
}

void RowOrder::fenwickAdd(int index, int delta)
{
    for (size_t i = size_t(index) + 1; i < m_fenwick.size(); i += i & (~i + 1))
        m_fenwick[i] += delta;
}

int RowOrder::rowsBefore(int index) const
{
    int sum = 0;
    for (size_t i = size_t(index); i > 0; i -= i & (~i + 1))
        sum += m_fenwick[i];
    return sum;
}

int RowOrder::chunkAt(int position, int &offset) const
{
    const int chunks = int(m_ids.size());
    if (position >= m_count) {
        offset = int(m_chunks[size_t(m_ids.back())].size());
        return chunks - 1;
    }
    // The last chunk whose rows before it are not past the position: the
    // Fenwick tree's own descent, one level per step.
    int index = 0;
    int rest = position;
    int step = 1;
    while (step * 2 <= chunks)
        step *= 2;
    // With chunks of 256, 256 and 88 rows and position 300, step 2 is refused (512 > 300) and step
    // 1 taken (256 <= 300), giving index 1 and offset 44. The <= also steps over empty chunks.
    for (; step > 0; step /= 2) {
        if (index + step <= chunks && m_fenwick[size_t(index + step)] <= rest) {
            index += step;
            rest -= m_fenwick[size_t(index)];
        }
    }
    offset = rest;
    return index;
}

int RowOrder::rowAt(int position) const
{
    if (position < 0 || position >= m_count)
        return -1;
    int offset = 0;
    const int index = chunkAt(position, offset);
    return m_chunks[size_t(m_ids[size_t(index)])][size_t(offset)];
}

int RowOrder::positionOf(int row) const
{
    if (row < 0 || size_t(row) >= m_chunkOf.size() || m_chunkOf[size_t(row)] < 0)
        return -1;
    const int id = m_chunkOf[size_t(row)];
    const std::vector<int> &chunk = m_chunks[size_t(id)];
    const auto at = std::find(chunk.cbegin(), chunk.cend(), row);
    return rowsBefore(m_indexOf[size_t(id)]) + int(at - chunk.cbegin());
}

void RowOrder::append(int row)
{
    insertAt(row, m_count);
}

void RowOrder::insertAt(int row, int position)
{
    int offset = 0;
    const int index = chunkAt(position, offset);
    const int id = m_ids[size_t(index)];
    std::vector<int> &chunk = m_chunks[size_t(id)];
    chunk.insert(chunk.begin() + offset, row);
    if (size_t(row) >= m_chunkOf.size())
        m_chunkOf.resize(size_t(row) + 1, -1);
    m_chunkOf[size_t(row)] = id;
    fenwickAdd(index, 1);
    ++m_count;
    // The split may reallocate m_chunks, so the chunk reference must not be used after it.
    if (int(chunk.size()) > 2 * kChunkRows)
        splitChunk(index);
}

// The row must be in the order. A chunk emptied here keeps its place in m_ids until the next
// rebuild.
void RowOrder::takeOut(int row)
{
    const int id = m_chunkOf[size_t(row)];
    std::vector<int> &chunk = m_chunks[size_t(id)];
    chunk.erase(std::find(chunk.begin(), chunk.end(), row));
    m_chunkOf[size_t(row)] = -1;
    fenwickAdd(m_indexOf[size_t(id)], -1);
    --m_count;
}

void RowOrder::move(int row, int position)
{
    if (positionOf(row) < 0)
        return;
    takeOut(row);
    // The clamp comes after takeOut, which lowered m_count: of 10 rows, position 10 becomes 9, the
    // end of the remaining nine.
    insertAt(row, std::max(0, std::min(position, m_count)));
    emit reordered();
}

void RowOrder::splitChunk(int index)
{
    const int id = m_ids[size_t(index)];
    const size_t half = m_chunks[size_t(id)].size() / 2;
    std::vector<int> tail(m_chunks[size_t(id)].begin() + long(half), m_chunks[size_t(id)].end());
    m_chunks[size_t(id)].resize(half);
    const int newId = int(m_chunks.size());
    for (int row : tail)
        m_chunkOf[size_t(row)] = newId;
    m_chunks.push_back(std::move(tail));
    m_ids.insert(m_ids.begin() + index + 1, newId);
    m_indexOf.push_back(0);
    for (size_t i = size_t(index) + 1; i < m_ids.size(); ++i)
        m_indexOf[size_t(m_ids[i])] = int(i);
    // The places after the split have shifted, which fenwickAdd cannot express, so the tree is
    // made again; m_count is unchanged.
    rebuildFenwick();
}
