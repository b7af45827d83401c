/*
 * Builds the converter's argument vectors for a conversion run ("-b") and for a size report
 * ("-e"), writes and reads the comma-separated mesh picks that "-p" carries, and runs "-l" to
 * collect the file masks the converter reads. Both argument builders add their choices through
 * AddChoices, so the "-n", "-S" and "-p" choices come in the same order in both.
 */
#include "import/mesh_conversion.h"

#include <charconv>
#include <sstream>

namespace kyr {
namespace {

// Appends the choices in a fixed order: "-n", then "-S", then "-F", then "-p LIST". A choice left
// at its default adds nothing, so a default MeshConversion adds no words.
void AddChoices(std::vector<std::string>& args, const MeshConversion& c) {
  if (!c.texture) args.push_back("-n");
  if (c.simplify) args.push_back("-S");
  if (c.all_frames) args.push_back("-F");
  if (!c.picks.empty()) {
    args.push_back("-p");
    args.push_back(FormatPicks(c.picks));
  }
}

}  // namespace

std::vector<std::string> MeshConverterArguments(const std::string& converter, const std::string& input,
                                                const std::string& output, const std::string& texturing,
                                                const MeshConversion& conversion) {
  // The 3DS import's vector with the choices between the scale and the files.
  std::vector<std::string> args = ConverterArguments(converter, input, output, conversion.scale);
  // Drops the last two entries, the input and output files, so the choices and "-t" follow the
  // scale; the shown code then appends the files again at the end.
  args.resize(args.size() - 2);
  AddChoices(args, conversion);
  if (!texturing.empty()) {
    args.push_back("-t");
    args.push_back(texturing);
  }
  args.push_back(input);
  args.push_back(output);
  return args;
}

std::vector<std::string> MeshExtentArguments(const std::string& converter, const std::string& input,
                                             const MeshConversion& conversion) {
  std::vector<std::string> args{converter, "-e"};
  AddChoices(args, conversion);
  args.push_back(input);
  return args;
}

std::string FormatPicks(const std::vector<int>& picks) {
  std::string text;
  for (size_t i = 0; i < picks.size(); ++i) text += (i ? "," : "") + std::to_string(picks[i]);
  return text;
}

bool ParsePicks(const std::string& text, std::vector<int>& picks) {
  std::vector<int> out;
  size_t start = 0;
  // Each comma-separated field must be a whole number with nothing else in it. "3,7" gives {3, 7}.
  // An empty text, "1,", ",2", "+1" and " 1" all fail on an empty field or a stray character.
  // `picks` changes only when the whole text reads.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    int n = -1;
    const char* first = text.data() + start;
    const char* last = text.data() + comma;
    const std::from_chars_result r = std::from_chars(first, last, n);
    if (first == last || r.ec != std::errc() || r.ptr != last || n < 0 || n > 32767) return false;
    out.push_back(n);
    start = comma + 1;
  }
  picks = std::move(out);
  return true;
}

bool ListConverterFormats(const std::string& converter, const ConverterRunOptions& options,
                          std::vector<std::string>& masks, std::string& error) {
  std::string listed;
  if (!RunConverterProgram({converter, "-l"}, converter, options, &listed, error)) return false;
  std::vector<std::string> out;
  std::istringstream in(listed);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 2 && line.compare(0, 2, "*.") == 0) out.push_back(line);
  if (out.empty()) {
    error = converter + ": \"-l\" listed no file name extensions";
    return false;
  }
  masks = std::move(out);
  return true;
}

}  // namespace kyr
