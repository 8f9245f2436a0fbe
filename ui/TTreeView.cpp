/*
 * Subclasses QTreeWidget so that the user can never empty the single selection. selectionCommand
 * turns a deselect, a toggle or a command on a blank spot into no update. A collapse that hides
 * the selected node moves the current index, and with it the selection, to the collapsed node.
 */
#include "TTreeView.h"

namespace tavrin {

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeView::collapsed, this, &TTreeView::SelectIfItHidesTheSelection);
}

QItemSelectionModel::SelectionFlags TTreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    if (!index.isValid() || (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void TTreeView::SelectIfItHidesTheSelection(const QModelIndex& collapsed)
{
    for (const QModelIndex& selected : selectionModel()->selectedIndexes()) {
        // Only ancestors are checked, so collapsing the selected node itself leaves the selection
        // where it is.
        for (QModelIndex above = selected.parent(); above.isValid(); above = above.parent()) {
            if (above == collapsed) {
                setCurrentIndex(collapsed);
                return;
            }
        }
    }
}

}  // namespace tavrin
