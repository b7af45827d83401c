#pragma once
// What an edit of the document did. Every function in src/core/edit returns one (or a struct
// that starts with one): `changed` is true exactly when a byte of the document changed, so that
// typing the same name again or selecting what is already selected reports "unchanged"; a
// refused edit changes nothing and says why in `message`.

#include <string>

namespace kyr {

struct EditResult {
  bool changed = false;
  std::string message;  // why the edit was refused; empty when it was carried out

  bool refused() const { return !message.empty(); }
  static EditResult Changed(bool changed) { return EditResult{changed, std::string()}; }
  static EditResult Refused(std::string why) { return EditResult{false, std::move(why)}; }
};

// Whether the document changed since it was started, read or saved, fed from edit results.
class DocumentState {
 public:
  bool modified() const { return modified_; }
  // Notes one edit's result; returns the flag afterwards.
  bool Note(const EditResult& r) { return Note(r.changed); }
  bool Note(bool changed) {
    if (changed) modified_ = true;
    return modified_;
  }
  // The document now equals a file (read or written) or the start-up state.
  void MarkClean() { modified_ = false; }

 private:
  bool modified_ = false;
};

}  // namespace kyr
