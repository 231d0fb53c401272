#include "features/kit/list_rows_model_ui.h"

#include <QBrush>
#include <QColor>

namespace {

// Every other row of an alternating list.
constexpr QRgb kAlternateGrey = qRgb(245, 245, 245);

}  // namespace

ListRowsModel::ListRowsModel(QStringList headers, QList<int> rightAligned, bool alternate, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), rightAligned_(std::move(rightAligned)),
      alternate_(alternate) {}

int ListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

int ListRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(headers_.size()); }

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size()) return {};
    const ListRow& r = rows_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole: return index.column() < r.cells.size() ? r.cells[index.column()] : QString();
        case Qt::TextAlignmentRole:
            return int((rightAligned_.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (alternate_) return QBrush(index.row() % 2 ? QColor(kAlternateGrey) : QColor(Qt::white));
            return {};
        default: return {};
    }
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= headers_.size()) return {};
    return headers_[section];
}

void ListRowsModel::SetRows(std::vector<ListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ListRowsModel::RemoveRow(int r) {
    beginRemoveRows({}, r, r);
    rows_.erase(rows_.begin() + r);
    endRemoveRows();
}

void ListRowsModel::SetCell(int r, int column, const QString& text) {
    QString& cell = rows_[std::size_t(r)].cells[column];
    if (cell == text) return;
    cell = text;
    emit dataChanged(index(r, column), index(r, column), {Qt::DisplayRole});
}
