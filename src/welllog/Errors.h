#pragma once

#include "welllog/NumberText.h"

#include <exception>
#include <stdexcept>
#include <string>

// The errors of every core module (reading, analysis, writing). Every message is written for the
// user of the program: it says what is wrong and, where known, where (file line, depth, curve)
// and what to do about it. The core raises nothing else on purpose; anything else that escapes
// is turned into words by UserMessage.

namespace velkaro {

class VelkaroError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should hold a number does not. Carries the text as it was given.
class InvalidNumberError : public VelkaroError {
public:
    explicit InvalidNumberError(std::string text)
        : VelkaroError("\"" + text + "\" is an invalid float"), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A well-log file that does not follow its format. Line numbers count from 1, as an editor
// shows them; 0 means the fault belongs to no single line.
class FileFormatError : public VelkaroError {
public:
    FileFormatError(int lineNumber, const std::string& message)
        : VelkaroError(lineNumber > 0 ? "Line " + IntegerText(lineNumber) + ": " + message
                                      : message),
          lineNumber_(lineNumber), detail_(message) {}
    int LineNumber() const { return lineNumber_; }
    // The message without the line number.
    const std::string& Detail() const { return detail_; }

private:
    int lineNumber_;
    std::string detail_;
};

// The analysis cannot go on with the chosen curves, window or units.
class AnalysisError : public VelkaroError {
public:
    using VelkaroError::VelkaroError;
};

// Arithmetic that has no defined result, such as a mean over no samples (0/0) or a
// correlation with a log that does not vary.
class FloatingPointError : public AnalysisError {
public:
    using AnalysisError::AnalysisError;
};

// The user stopped a long read or scan; nothing of it is kept.
class CancelledError : public VelkaroError {
public:
    CancelledError() : VelkaroError("The analysis was stopped.") {}
};

// A file that cannot be read or written.
class IoError : public VelkaroError {
public:
    using VelkaroError::VelkaroError;
};

// A setting the analysis cannot act on (a value out of its range, a zone the tops do not list),
// named as the user gave it: each front end words it, since each names its settings its own way.
class SettingsError : public VelkaroError {
public:
    using VelkaroError::VelkaroError;
};

// A file-format error as said of a file the user knows by `fileName`: "w.las, line 27: …", or
// "w.las: …" where no line is named.
std::string InFile(const std::string& fileName, const FileFormatError& error);

// The text to show the user for any error that ended an action: the message of the program's
// own errors as it stands, a plain sentence for exhausted memory, and for anything else (a fault
// of the program, not of the input) a sentence that says so around the library's terse text.
std::string UserMessage(const std::exception& error);

} // namespace velkaro
