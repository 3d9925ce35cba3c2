// The floor of "the main window on N rows": a bare QTableView over the
// leanest model of the same cells (one flat vector of texts, read straight
// from SQLite), shown, ending after its first paint.
// Usage: floor_view <database>
#include "FirstPaint.h"
#include "FloorRows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <utility>

namespace {

// Shows the cells as they are; no roles but the text, nothing editable.
class CellsModel : public QAbstractTableModel {
public:
    explicit CellsModel(FloorCells data) : data_(std::move(data)) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || data_.columns.isEmpty() ? 0 : int(data_.cells.size() / data_.columns.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(data_.columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const auto columns = std::size_t(data_.columns.size());
        return data_.cells[std::size_t(index.row()) * columns + std::size_t(index.column())];
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return data_.columns.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    FloorCells data_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    CellsModel model(readFloorCells(QString::fromLocal8Bit(argv[1])));
    QTableView table;
    table.setModel(&model);
    table.resize(640, 400);
    quitAfterFirstTablePaint(app);
    table.show();
    return QApplication::exec();
}
