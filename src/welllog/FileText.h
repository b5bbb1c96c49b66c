#pragma once

#include <string>

namespace velkaro {

// The whole content of a file, read in one piece. Throws IoError naming the file and the reason.
std::string ReadFileText(const std::string& path);

} // namespace velkaro
