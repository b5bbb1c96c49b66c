/*
 * Puts errors into words for the user, either for whatever ended an action or for a format error
 * in a named file.
 */
#include "welllog/Errors.h"

#include <new>

namespace velkaro {

std::string UserMessage(const std::exception& error) {
    if (dynamic_cast<const VelkaroError*>(&error) != nullptr) {
        return error.what();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return "Not enough memory for this well log: close other programs, or analyse a shorter "
               "depth window.";
    }
    return std::string("The program met an internal fault (") + error.what() +
           ") and stopped this action; the data already shown are unchanged.";
}

std::string InFile(const std::string& fileName, const FileFormatError& error) {
    // Built from the detail, since what() already begins with the line number and would state it
    // twice.
    return fileName +
           (error.LineNumber() > 0 ? ", line " + IntegerText(error.LineNumber()) + ": " : ": ") +
           error.Detail();
}

} // namespace velkaro
