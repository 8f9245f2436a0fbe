#pragma once
// The page tree's selection as the Windows tree control keeps it: once a node is
// selected, exactly one node stays selected. A click on the blank part, a Ctrl+click
// or Ctrl+Space on the selected node keeps the selection, and collapsing a node that
// holds the selected one selects the collapsed node, raising the selection change.

#include <QTreeWidget>

namespace tavrin {

class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeView(QWidget* parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    void SelectIfItHidesTheSelection(const QModelIndex& collapsed);
};

}  // namespace tavrin
