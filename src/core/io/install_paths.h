#pragma once
// Where the programs find the converter and the pattern picture: in the folder they were started
// from, beside the program (the build's run folder keeps everything side by side), and where an
// installation puts them: <prefix>/lib/kyr for the converter and <prefix>/share/kyr for the
// pictures, the programs being in <prefix>/bin.

#include <string>
#include <vector>

namespace kyr {

// The folder of the running program; empty when it cannot be told.
std::string ProgramFolder();

// The folders searched for conv.exe, in order: the start folder, the program's folder, and
// <prefix>/lib/kyr beside the program's <prefix>/bin.
std::vector<std::string> ConverterFolders(const std::string& start_folder, const std::string& program_folder);

// The folders searched for patern.bmp, in order: the start folder, the program's folder, and
// <prefix>/share/kyr.
std::vector<std::string> AssetFolders(const std::string& start_folder, const std::string& program_folder);

// The first of `folders` holding a regular file `name`, joined with the name; empty when none does.
std::string FindInFolders(const std::vector<std::string>& folders, const std::string& name);

}  // namespace kyr
