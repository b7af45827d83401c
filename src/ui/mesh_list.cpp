#include "ui/mesh_list.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace kyr::ui {

MeshListColumns::MeshListColumns(QListWidget* list, const std::array<QLabel*, 3>& headings)
    : QObject(list), list_(list), headings_(headings) {
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setFixedPitch(true);
  list->setFont(courier);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The headings sit in a strip as wide as the list's inside, which clips them.
  auto* strip = new QWidget(list->parentWidget());
  strip->setObjectName(QStringLiteral("Headings"));
  const QRect place = list->geometry();
  strip->setGeometry(place.x() + list->frameWidth(), place.y() - 18, place.width() - 2 * list->frameWidth(), 16);
  for (QLabel* label : headings_) {
    label->setParent(strip);
    label->setFont(courier);
    label->show();
  }
  PlaceHeadings();
  connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceHeadings(); });
}

void MeshListColumns::Fill(const std::vector<MeshListRow>& rows) {
  columns_ = {4, 6, 5};
  for (const MeshListRow& r : rows) {
    columns_[0] = std::max(columns_[0], int(r.name.size()));
    columns_[1] = std::max(columns_[1], int(QString::number(r.vertices).size()));
    columns_[2] = std::max(columns_[2], int(QString::number(r.faces).size()));
  }
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const MeshListRow& r : rows)
    list_->addItem(r.name.leftJustified(columns_[0]) + QStringLiteral("  ") +
                   QString::number(r.vertices).rightJustified(columns_[1]) + QStringLiteral("  ") +
                   QString::number(r.faces).rightJustified(columns_[2]));
  PlaceHeadings();
}

std::vector<int> MeshListColumns::SelectedRows() const {
  std::vector<int> picked;
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->isSelected()) picked.push_back(row);
  return picked;
}

void MeshListColumns::PlaceHeadings() {
  const int pitch = QFontMetrics(list_->font()).horizontalAdvance(QLatin1Char('0'));
  // Where a line's text starts inside the list, as the item view draws it.
  const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  const int left = margin - list_->horizontalScrollBar()->value();
  const int starts[3] = {0, columns_[0] + 2, columns_[0] + 2 + columns_[1] + 2};
  for (int c = 0; c < 3; ++c) {
    headings_[c]->setGeometry(left + starts[c] * pitch, 0, columns_[c] * pitch + 1, 16);
    headings_[c]->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
}

}  // namespace kyr::ui
