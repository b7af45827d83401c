#pragma once
// The list of a mesh file's meshes that the ASE dialog and the mesh-file dialog show: one line per
// mesh in aligned columns of a fixed-pitch font ("Courier"), name left, vertex and face counts
// right, each column as wide as its widest entry, under the headings "Name", "Vertex" and "Faces",
// which sit in a strip over the list ("Headings") and scroll with it. A name too long to leave the
// counts in sight is cut in the middle ("Very_lo…_name"); the line's tooltip has it whole.

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class QLabel;
class QListWidget;

namespace kyr::ui {

struct MeshListRow {
  QString name;
  int vertices = 0;
  int faces = 0;
};

class MeshListColumns : public QObject {
 public:
  // `headings` are the three heading labels; they move into the strip above `list`.
  MeshListColumns(QListWidget* list, const std::array<QLabel*, 3>& headings);

  // The lines anew (the list's signals blocked); an empty `rows` clears it.
  void Fill(const std::vector<MeshListRow>& rows);
  // The rows of the selected lines, in list order.
  std::vector<int> SelectedRows() const;

 private:
  void PlaceHeadings();
  // How many characters of a name the list shows beside counts of the current column widths,
  // beside a vertical scroll bar when it `scrolls`.
  int NameRoom(bool scrolls) const;

  QListWidget* list_;
  std::array<QLabel*, 3> headings_;
  std::array<int, 3> columns_{4, 6, 5};  // characters of the name, vertex and face columns
};

}  // namespace kyr::ui
