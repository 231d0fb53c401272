// The read-only table model the list dialogs show their rows in.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// One row of a list: its cells, and what identifies the participant behind it.
struct ListRow {
    QStringList cells;
    QString text;       // the participant's text
    QString photoFile;  // photo mode: the stored photo
};

// A read-only table over rows; the right-aligned columns and whether rows
// alternate between white and light grey are fixed when it is made.
class ListRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListRowsModel(QStringList headers, QList<int> rightAligned, bool alternate, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetRows(std::vector<ListRow> rows);
    const ListRow& row(int r) const { return rows_[std::size_t(r)]; }
    int size() const { return int(rows_.size()); }
    void RemoveRow(int r);
    void SetCell(int r, int column, const QString& text);

private:
    QStringList headers_;
    QList<int> rightAligned_;
    bool alternate_;
    std::vector<ListRow> rows_;
};
