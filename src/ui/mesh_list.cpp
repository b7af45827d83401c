/*
 * Lays out a list widget as three fixed-pitch text columns with heading labels above it that
 * follow the list's horizontal scroll. Fill measures the widest vertex and face counts, fits each
 * name into what width is left, and writes each line padded with spaces. PlaceHeadings then puts
 * each heading at its column's character offset. NameRoom and PlaceHeadings both count in the
 * width of '0', so they rely on the font the constructor sets.
 */
#include "ui/mesh_list.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace kyr::ui {

MeshListColumns::MeshListColumns(QListWidget* list, const std::array<QLabel*, 3>& headings)
    : QObject(list), list_(list), headings_(headings) {
  // The fixed-pitch hints give every character the width of '0', which all the column arithmetic
  // assumes.
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setFixedPitch(true);
  list->setFont(courier);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The headings sit in a strip as wide as the list's inside, which clips them.
  auto* strip = new QWidget(list->parentWidget());
  strip->setObjectName(QStringLiteral("Headings"));
  const QRect place = list->geometry();
  // The strip sits 18 pixels above the list, 16 high, inset by the frame on each side; headings
  // moved past its edge are clipped.
  strip->setGeometry(place.x() + list->frameWidth(), place.y() - 18, place.width() - 2 * list->frameWidth(), 16);
  for (QLabel* label : headings_) {
    label->setParent(strip);
    label->setFont(courier);
    label->show();
  }
  PlaceHeadings();
  connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceHeadings(); });
}

namespace {

// Names are never cut shorter than this, so that a cut one still says something.
constexpr int kShortestCutName = 9;

// `name` cut to `room` characters by leaving out its middle.
QString CutInTheMiddle(const QString& name, int room) {
  // Example: "Very_long_name" (14 characters) with room 9 keeps 8: "Very", the ellipsis, "name", 9
  // in all.
  if (name.size() <= room) return name;
  const int kept = room - 1;
  return name.left((kept + 1) / 2) + QChar(0x2026) + name.right(kept / 2);
}

// Where a line's text starts inside the list, as the item view draws it.
int TextMargin(const QListWidget* list) {
  // The one pixel added to the focus frame margin matches where the item view starts its text.
  return list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
}

}  // namespace

void MeshListColumns::Fill(const std::vector<MeshListRow>& rows) {
  // The starting widths are those of "Name", "Vertex" and "Faces", so a column is never narrower
  // than its heading; counts only widen it.
  std::array<int, 3> counts{4, 6, 5};
  for (const MeshListRow& r : rows) {
    counts[1] = std::max(counts[1], int(QString::number(r.vertices).size()));
    counts[2] = std::max(counts[2], int(QString::number(r.faces).size()));
  }
  // The blocker keeps clearing and refilling from sending the list's signals.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const MeshListRow& r : rows) {
    // Empty items go in first so that sizeHintForRow(0) measures a real line before the texts are
    // known.
    list_->addItem(QString());
    list_->item(list_->count() - 1)->setToolTip(r.name);
  }
  // Lines more than the list shows bring a vertical scroll bar, which takes room from the names.
  const int line = rows.empty() ? 0 : list_->sizeHintForRow(0);
  // Example: 10 lines of 16 pixels need 160, which exceeds an inside of 150, so room is taken for
  // a scroll bar.
  const bool scrolls = line * int(rows.size()) > list_->height() - 2 * list_->frameWidth();
  // NameRoom reads columns_, so the count widths must be stored before calling it.
  columns_ = counts;
  const int room = NameRoom(scrolls);
  // The name column grows to the longest name but never past the room, and never shrinks below 4.
  for (const MeshListRow& r : rows) columns_[0] = std::max(columns_[0], std::min(int(r.name.size()), room));
  for (size_t i = 0; i < rows.size(); ++i) {
    const MeshListRow& r = rows[i];
    list_->item(int(i))->setText(CutInTheMiddle(r.name, room).leftJustified(columns_[0]) + QStringLiteral("  ") +
                                 QString::number(r.vertices).rightJustified(columns_[1]) + QStringLiteral("  ") +
                                 QString::number(r.faces).rightJustified(columns_[2]));
  }
  PlaceHeadings();
}

int MeshListColumns::NameRoom(bool scrolls) const {
  const int pitch = QFontMetrics(list_->font()).horizontalAdvance(QLatin1Char('0'));
  const int scroll_bar = scrolls ? list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) : 0;
  const int inside = list_->width() - 2 * list_->frameWidth() - scroll_bar - 2 * TextMargin(list_);
  // Example: width 300, frame 1, no scroll bar, margin 2 gives 294 pixels; at 8 per character that
  // is 36, less 2+6+2+5 leaves 21. A result under 9 is raised to 9.
  return std::max(kShortestCutName, inside / std::max(pitch, 1) - 2 - columns_[1] - 2 - columns_[2]);
}

std::vector<int> MeshListColumns::SelectedRows() const {
  std::vector<int> picked;
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->isSelected()) picked.push_back(row);
  return picked;
}

void MeshListColumns::PlaceHeadings() {
  const int pitch = QFontMetrics(list_->font()).horizontalAdvance(QLatin1Char('0'));
  const int left = TextMargin(list_) - list_->horizontalScrollBar()->value();
  // The offsets are in characters, with the two-space gaps Fill writes between columns.
  const int starts[3] = {0, columns_[0] + 2, columns_[0] + 2 + columns_[1] + 2};
  for (int c = 0; c < 3; ++c) {
    headings_[c]->setGeometry(left + starts[c] * pitch, 0, columns_[c] * pitch + 1, 16);
    headings_[c]->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
}

}  // namespace kyr::ui
